#pragma once

// Stored picture streams (app/utils/picture_stream.h) loaded into images: the contact photo with
// its crop rectangle, sender pictures and other item pictures.

#include "app/core/exception.h"
#include "app/utils/picture_stream.h"

class QIODevice;
class QImage;

// A picture file that its decoder cannot read: damaged, or of no kind the program knows.
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

// Empties the image, then loads the stream's picture file into it and fills crop from the
// stream's header when there is one (otherwise crop keeps its value). A stream under 4 bytes
// leaves the image empty without error; a picture file that does not decode throws
// EInvalidGraphic and leaves the image empty.
void ReadPictureAndCrop(QImage &picture, QIODevice &stream, TCropRect &crop);
void ReadPictureFromStream(QImage &picture, QIODevice &stream);
