// A composed text for the window: its English is the template with its parts put in,
// exactly as the log says it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/result.h"
#include "protocol/window_text.h"

TEST(WindowTextCompose, EachPlaceholderTakesItsPartInOnePass) {
    struct Case {
        const char* pattern;
        std::vector<std::string> parts;
        const char* composed;
    };
    const Case cases[] = {
        {"line %1 of %2", {"3", "40"}, "line 3 of 40"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        // A part's own placeholder is text, not a place for the next part.
        {"%1 and %2", {"50%2", "x"}, "50%2 and x"},
        // A number without its part, and a lone %, stay as written.
        {"%1 of %3, 100%", {"a", "b"}, "a of %3, 100%"},
        {"%10 then %1", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "j then a"},
        {"%10", {"a"}, "a0"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(zelvar::compose(c.pattern, c.parts), c.composed) << c.pattern;
}

TEST(WindowTextCompose, NestedTextsGiveTheirEnglishAndAProblemKeepsBoth) {
    const zelvar::WindowText why = WINDOW_TEXT_OF("File", "cannot be read: %1").arg("input/output error");
    const zelvar::WindowText refusal =
        WINDOW_TEXT_OF("Firmware update", "%1 %2.").arg(zelvar::WindowText::as_is("/tmp/%1.dat")).arg(why);
    EXPECT_EQ(refusal.english(), "/tmp/%1.dat cannot be read: input/output error.");
    EXPECT_EQ(zelvar::WindowText::joined({refusal, WINDOW_TEXT_OF("File", " Again.")}).english(),
              "/tmp/%1.dat cannot be read: input/output error. Again.");
    EXPECT_EQ(WINDOW_TEXT_OF("File", "line %1").arg(7u).english(), "line 7");

    const zelvar::Problem p = zelvar::problem_of(refusal, 5);
    EXPECT_EQ(p.text, refusal.english());
    EXPECT_EQ(p.code, 5);
    EXPECT_EQ(p.window_text(), refusal);
    // A problem said in words alone is shown as it is.
    EXPECT_EQ(zelvar::Problem{"no unit"}.window_text(), zelvar::WindowText::as_is("no unit"));
}
