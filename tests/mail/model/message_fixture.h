#pragma once

// Messages made from raw source text written with "\n" line ends (turned into CR LF), in a list
// without a database.

#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

namespace mailmodeltest {

inline QByteArray crlf(const QByteArray &text)
{
    QByteArray out = text;
    out.replace("\n", "\r\n");
    return out;
}

class MessageFixture : public ::testing::Test
{
protected:
    TMessage &fromSource(const QByteArray &source)
    {
        TMessage *message = list.AddNew();
        message->SetSourceText(crlf(source));
        return *message;
    }
    TMessageList list{nullptr};
};

} // namespace mailmodeltest
