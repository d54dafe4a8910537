#pragma once

// Saving one message to a file of the user's choice, from the mail module and the message window:
// the save question offers EML and PDF, the type chosen last first. User-interface thread.

class QWidget;
class TMessage;

// Asks the file (save question), then writes the message as RFC 822 text, or as PDF when the name
// ends in ".pdf", and reports with an information box. Cancel does nothing. A write that fails
// keeps an existing file and says so instead of the saved message box.
void SaveMessageToFile(TMessage &Message, QWidget *Owner = nullptr);
