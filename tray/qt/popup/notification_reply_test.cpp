#include "tray/qt/popup/notification_reply.h"

#include <gmock/gmock.h>

namespace tellora::tray::qt {
namespace {

TEST(PopupNotificationReplyAsSent, ShowsIconThenTheSentTextInGrey) {
  QImage icon(22, 19, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  auto row = NotificationReply::initAsSent(QStringLiteral("Delay for 1h"), icon);
  row->show();
  ASSERT_NE(row->sentLabel(), nullptr);
  EXPECT_EQ(row->sentLabel()->text(), QStringLiteral("Delay for 1h"));
  EXPECT_TRUE(row->sentLabel()->wordWrap());
  EXPECT_TRUE(row->sentLabel()->isVisible());
  EXPECT_EQ(row->sentLabel()->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  ASSERT_NE(row->iconView(), nullptr);
  EXPECT_EQ(row->iconView()->pixmap().size(), QSize(22, 19));
  EXPECT_LT(row->iconView()->geometry().right(), row->sentLabel()->geometry().left());
  EXPECT_TRUE(row->sent());
}

TEST(PopupNotificationReply, WithoutWindowSendsOnceAndFreezes) {
  std::vector<std::pair<std::string, std::string>> sent;
  NotificationReply area(nullptr, [&sent](std::string id, std::string reply) {
    sent.emplace_back(std::move(id), std::move(reply));
  });
  area.setMessageID("warn-8");
  area.addOptions({"Yes", "No"}, true);
  area.setWidth(300);
  area.arrangeOptionViews();
  area.show();
  ASSERT_EQ(area.options().size(), 2u);
  EXPECT_EQ(area.optionRows().rows.size(), 1u);
  EXPECT_TRUE(area.options()[0]->Click());
  EXPECT_FALSE(area.options()[1]->Click());
  EXPECT_THAT(sent, ::testing::ElementsAre(::testing::Pair("warn-8", "Yes")));
  EXPECT_TRUE(area.sent());
  EXPECT_TRUE(area.options()[1]->isHidden());
}

}  // namespace
}  // namespace tellora::tray::qt
