// The back ends' table: the names the options read, the back end a server means, and
// the manual pages and shell completions listing exactly the table's names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "link/midi_backends.h"

namespace {

std::vector<std::string> table_names() {
    std::vector<std::string> names;
    for (const midi::Backend& b : midi::backends()) names.emplace_back(b.name);
    return names;
}

std::string text_of(const std::string& relative) {
    std::ifstream in(std::string(ZELVAR_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of the first match's group 1 that the word pattern finds, in order.
std::vector<std::string> names_in(const std::string& text, const std::regex& line, const std::regex& word) {
    std::smatch found;
    if (!std::regex_search(text, found, line)) return {};
    const std::string listed = found[1];
    std::vector<std::string> names;
    for (auto w = std::sregex_iterator(listed.begin(), listed.end(), word); w != std::sregex_iterator(); ++w)
        names.push_back((*w)[1]);
    return names;
}

}  // namespace

TEST(Backends, NamesAreFoundAndAServerMeansTheOneThatTakesIt) {
    for (const midi::Backend& b : midi::backends()) EXPECT_EQ(midi::find_backend(b.name), &b) << b.name;
    EXPECT_EQ(midi::find_backend("pipewire"), nullptr);
    EXPECT_EQ(midi::find_backend(""), nullptr);
    EXPECT_EQ(midi::find_backend("ALSA"), nullptr);
    EXPECT_EQ(midi::backend_names("|"), "alsa|jack");
    EXPECT_EQ(midi::backend_names(" or "), "alsa or jack");
    EXPECT_STREQ(midi::server_backend().name, "jack");
    EXPECT_TRUE(midi::server_backend().takes_server);
    EXPECT_FALSE(midi::find_backend("alsa")->takes_server);
    // JACK is always there to fall back on (its service says when no server runs).
    EXPECT_TRUE(midi::find_backend("jack")->present());
    EXPECT_TRUE(midi::default_backend().present());
}

TEST(Backends, TheManualPagesAndCompletionsListExactlyTheTablesNames) {
    const std::vector<std::string> names = table_names();
    const std::regex man_option(R"(\.BR \\-\\-backend " " ([^\n]*))");
    const std::regex man_word(R"(\\fI(\w+)\\fR)");
    const std::regex plain_word(R"((\w+))");
    for (const char* page : {"docs/man/zelvar-panel.1", "docs/man/zelvar-ctl.1"})
        EXPECT_EQ(names_in(text_of(page), man_option, man_word), names) << page;
    EXPECT_EQ(names_in(text_of("docs/man/zelvar-panel.1"), std::regex(R"(\.RB \[ \\-\\-backend\n\.IR ([^\]\n]*))"),
                       plain_word),
              names)
        << "zelvar-panel(1)'s synopsis";
    EXPECT_EQ(names_in(text_of("resources/completion/zelvar-ctl"),
                       std::regex(R"re(--backend\) COMPREPLY=\(\$\(compgen -W "([^"]*)")re"), plain_word),
              names)
        << "bash completion";
    EXPECT_EQ(names_in(text_of("resources/completion/_zelvar-ctl"),
                       std::regex(R"('--backend\[[^\]]*\]:backend:\(([^)]*)\))"), plain_word),
              names)
        << "zsh completion";
}
