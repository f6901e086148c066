/*
 * Checks that RunHandler shows an escaping error's text, returns false and keeps the work done
 * before the throw. Also checks that AskYesNo takes its answers in order from the recording
 * interface's list.
 */
#include "app/UserInterface.h"
#include "app/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ErrorDisplay, ShowsTheTextOfAnEscapingErrorAndGoesOn)
{
    RecordingUserInterface ui;
    int changed = 0;
    EXPECT_FALSE(RunHandler([&] {
        changed = 1; // what ran before the error stays done
        throw AppError(QStringLiteral("第一行\r第二行"));
    }));
    EXPECT_TRUE(RunHandler([&] { changed = 2; }));
    EXPECT_FALSE(RunHandler([] { throw std::runtime_error("plain"); }));

    // Only the two failing handlers show something, and the plain std::runtime_error is shown by
    // its what() text.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("第一行\r第二行"));
    EXPECT_EQ(ui.shown[1].text, QStringLiteral("plain"));
    EXPECT_EQ(changed, 2);
}

TEST(ErrorDisplay, QuestionsAreAnsweredFromTheScript)
{
    RecordingUserInterface ui;
    ui.answers = {true, false};
    EXPECT_TRUE(AskYesNo(QStringLiteral("a")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("b")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("c"))); // script exhausted: No
    EXPECT_EQ(ui.shown.size(), 3u);
}
