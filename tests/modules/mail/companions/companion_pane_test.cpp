// Where the preview keeps its companions: the banners over the body in their order whatever order
// they were added in, and the quick reply under the body behind its splitter.

#include "modules/mail/message_preview_pane.h"

#include "modules/mail/message_body_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSplitter>

TEST(CompanionPane, BannersStandInTheirOrderOverTheBody)
{
    // The labels go before the pane that holds them.
    TMessagePreviewPane pane(nullptr);
    QLabel follow(QStringLiteral("follow")), invite(QStringLiteral("invite")),
        translate(QStringLiteral("translate"));
    pane.AddBanner(&follow, 2);
    pane.AddBanner(&invite, 0);
    pane.AddBanner(&translate, 1);
    pane.resize(600, 500);
    pane.show();
    ASSERT_TRUE(invite.isVisible() && translate.isVisible() && follow.isVisible());
    EXPECT_LT(invite.y(), translate.y());
    EXPECT_LT(translate.y(), follow.y());
    const QWidget *body = pane.Body();
    EXPECT_LT(follow.mapTo(&pane, QPoint(0, 0)).y(), body->mapTo(&pane, QPoint(0, 0)).y());

    QLabel reply(QStringLiteral("reply"));
    pane.SetQuickReplyPanel(&reply);
    ASSERT_EQ(pane.QuickReplySplitter()->count(), 2);
    EXPECT_EQ(pane.QuickReplySplitter()->widget(1), &reply);
    EXPECT_GT(reply.mapTo(&pane, QPoint(0, 0)).y(), body->mapTo(&pane, QPoint(0, 0)).y());
}
