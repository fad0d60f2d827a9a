/*
 * Checks the TBRegExp engine against perl as the reference. SetUpTestSuite packs every match,
 * substitution and split case, from the hand-written tables and from generated texts, into
 * hex-encoded arguments for a single perl run, then files perl's one-line answers per case beside
 * the tables they came from. Each TEST_F pairs a table with its answers through ForEachCase, and
 * the checks compare the engine's results, positions, captures and Count/Strings reads with them.
 * The later suites cover reads that have no results, messages for malformed commands, pathological
 * patterns and long texts, and the compiled-pattern cache.
 */
#include "platform/bregexp.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"

// The process environment, handed to perl by posix_spawnp so that it runs with the test's own
// variables such as PATH.
extern char** environ;

namespace pelka::platform {
namespace {

using namespace std::string_literals;

// Lets cases spell non-ASCII text readably in UTF-8 while the engine and perl both get the CP932
// bytes that Utf8ToCp932 produces.
std::string J(const char* utf8) {
  return Utf8ToCp932(utf8);
}

// ---------------------------------------------------------------------------------------------
// Perl as the reference. Every case of the tables below runs through perl in one run.

struct Case {
  // Written in the engine's own command syntax, such as "/pattern/flags", "m!pattern!" or
  // "s/pattern/replacement/flags". The same string goes to perl.
  std::string command;
  std::string target;
  int limit = 0;  // split only
};

// Commands that the system's own code applies, with realistic targets, and the tricky corners.
const std::vector<Case> kMatchCases = {
    // String to number.
    {R"(/^[0-9]*\.[0-9]+$/)", "3.14"},
    {R"(/^[0-9]*\.[0-9]+$/)", ".5"},
    {R"(/^[0-9]*\.[0-9]+$/)", "3."},
    {R"(/^[0-9]*\.[0-9]+$/)", "-1.5"},
    {R"(/^[0-9]*\.[0-9]+$/)", "1.2.3"},
    {R"(/^[0-9]*\.[0-9]+$/)", "1e5"},
    {R"(/^[0-9]*\.[0-9]+$/)", "2.5\n"},
    {R"(/^[0-9]*\.[0-9]+$/)", ""},
    {R"(/^[0-9]+$/)", "123"},
    {R"(/^[0-9]+$/)", "007"},
    {R"(/^[0-9]+$/)", "12a"},
    {R"(/^[0-9]+$/)", ""},
    {R"(/^[0-9]+$/)", "12\n"},
    {R"(/^[0-9]+$/)", J("１２")},
    // Global value names.
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$score"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$_tmp_valueOf"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "score"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$a-b"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$" + J("得点") + "2"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$x" + J("表")},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$\x82"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)",
     "$\xb1"
     "a"},
    {R"(/^\$([\_A-Za-z0-9]|([\x80-\x9f\xa0-\xff].))*$/)", "$a b"},
    // The tag markup reader.
    {R"(/<[^>]*>/)", "text <a x=\"1\">body</a>"},
    {R"(/<[^>]*>/)", "no tags at all"},
    {R"(/<[^>]*>/)", "a < b"},
    {R"(/<[^>]*>/)", "<>"},
    {R"(/<[^>]*>/)", "\r\n <globalvalue name=\"$x\" value=\"0\">"},
    {R"(/\/>$/)", "<a x=\"1\"/>"},
    {R"(/\/>$/)", "<a x=\"1\">"},
    {R"(/\/>$/)", "<a/> "},
    {R"(/<([\w\d]*)/)", "<resourcelist name=\"usr\">"},
    {R"(/<([\w\d]*)/)", "</x>"},
    {R"(/<([\w\d]*)/)", "<_a1 b>"},
    {R"(/<([\w\d]*)/)", "<" + J("表") + ">"},
    {R"~(/([\w\d]*)=\"([^\"]*)\"/)~", " name=\"classes\" src=\"a.txt\"/>"},
    {R"~(/([\w\d]*)=\"([^\"]*)\"/)~", " x=3 y='4' z=\"\">"},
    {R"~(/([\w\d]*)=\"([^\"]*)\"/)~", " =\"v\">"},
    {R"~(/([\w\d]*)=\"([^\"]*)\"/)~", " v=\"%253c" + J("値") + "\">"},
    {R"~(/([\w\d]*)=\"([^\"]*)\"/)~", " x=3>"},
    {R"(/^<\/[^>]*>/)", "</a>"},
    {R"(/^<\/[^>]*>/)", "<a>"},
    {R"(/^<\/[^>]*>/)", " </a>"},
    // Names with a number suffix.
    {R"(/\_([0-9][0-9]*)$/)", "char_3"},
    {R"(/\_([0-9][0-9]*)$/)", "char"},
    {R"(/\_([0-9][0-9]*)$/)", "char_03x"},
    {R"(/\_([0-9][0-9]*)$/)", "a_1_22"},
    // Paths.
    {R"(/^[a-zA-Z]\:\\/)", "C:\\game\\title.cmml"},
    {R"(/^[a-zA-Z]\:\\/)", "C:game"},
    {R"(/^[a-zA-Z]\:\\/)", "1:\\x"},
    {R"(/^[a-zA-Z]\:\\/)", "\\\\server\\share"},
    {R"(/^\\/)", "\\home\\a\\game"},
    {R"(/^\\/)", "home\\a"},
    {R"(/^\\/)", ""},
    // Cookies.
    {R"(/^env:AutoLoadPage=/)", "env:AutoLoadPage=C:\\game\\title.cmml"},
    {R"(/^env:AutoLoadPage=/)", "env:autoloadpage=C:\\game\\title.cmml"},
    {R"(/^env:AutoLoadPage=/)", "xenv:AutoLoadPage="},
    {R"(/^env:RecentPage0=/)", "env:RecentPage0=" + J("ゲーム") + "\\index.cmml"},
    {R"(/^([^=]*)=(.*)$/)", "env:AutoLoadPage=C:\\a.cmml"},
    {R"(/^([^=]*)=(.*)$/)", "=value"},
    {R"(/^([^=]*)=(.*)$/)", "key="},
    {R"(/^([^=]*)=(.*)$/)", "a=b=c"},
    {R"(/^([^=]*)=(.*)$/)", "no equals sign"},
    {R"(/^([^=]*)=(.*)$/)", "key=" + J("値")},
    // Anchors.
    {R"(/^b/)", "a\nb"},
    {R"(/^b/m)", "a\nb"},
    {R"(/a$/)", "ba\n"},
    {R"(/a\z/)", "ba\n"},
    {R"(/\Aab/)", "xab"},
    {R"(/\bcd\b/)", "ab cd ef"},
    // Groups that take no part, alternation, greediness.
    {R"(/(a)|(b)/)", "xbx"},
    {R"(/(a)?b/)", "cb"},
    {R"(/(x)?(y)?z/)", "yz"},
    {R"(/(a)(b)?(c)/)", "ac"},
    {R"(/cat|category/)", "category"},
    {R"(/(ab|a)(bc|c)?/)", "abc"},
    {R"(/<.*>/)", "<a><b>"},
    {R"(/<.*?>/)", "<a><b>"},
    {R"(/(a+)(a*)/)", "aaa"},
    {R"(/(a+?)(a*)/)", "aaa"},
    {R"(/(a)\1/)", "xaay"},
    {R"(/x*/)", "abc"},
    // Bytes above 0x7F.
    {R"(/\w+/)",
     "\x82\xa0"
     "abc"},
    {R"(/^\w*$/)", "\xe9t\xe9"},
    {R"(/\d/)", J("０")},
    {R"(/\W+/)", "ab" + J("日本語") + "cd"},
    {R"(/\xe9/i)", "\xc9"},
    {R"(/([\x81-\x9f\xe0-\xfc][\x40-\x7e\x80-\xfc])+/)", "ab" + J("日本語") + "cd"},
    {R"(/[\x80-\xff]/)", "abc\x80"},
    {"/" + J("本") + "/", J("日本語")},
    // Escaped punctuation, flags, other delimiters, NUL bytes.
    {R"(/a\.b/)", "a.b axb"},
    {R"(/a\.b/)", "axb"},
    {R"(/\<\>/)", "x<>y"},
    {R"(/\:\_\%/)", "a:_%b"},
    {R"(/[\<\>]+/)", "a<><b"},
    {R"~(/\"q\"/)~", "say \"q\""},
    {R"(/a\/b/)", "xa/by"},
    {R"(/\[\]\(\)\{\}\*\+\?\|\^\$/)", "[](){}*+?|^$"},
    {R"(/ABC/i)", "xabcx"},
    {R"(/a.b/)", "a\nb"},
    {R"(/a.b/s)", "a\nb"},
    {"/ a \\  b # a comment\n/x", "xa by"},
    {R"(m!a/b!)", "xa/b"},
    {R"(m|a\|b|)", "xbz"},
    {R"(m#\##)", "a#b"},
    {R"(/\x00/)", "a\0b"s},
    {R"(/b/)", "a\0b"s},
};

// Each case runs on a copy of its target. The result is compared with perl's byte by byte, along
// with whether anything was replaced.
const std::vector<Case> kSubstCases = {
    // Class file names.
    {R"(s/[^a-zA-Z0-9_]//g)", "usr\\classes\\Boot.txt"},
    {R"(s/[^a-zA-Z0-9_]//g)", "kernel\\lang\\" + J("オブジェクト") + ".txt"},
    {R"(s/[^a-zA-Z0-9_]//g)", ""},
    // Percent-encoding of attribute values, and its reverse.
    {R"(s/\%/\%25/g)", "100% sure, 50%"},
    {R"(s/\%/\%25/g)", "none"},
    {R"~(s/\"/\%22/g)~", "say \"hi\""},
    {R"(s/\</\%3c/g)", "a<b<<c"},
    {R"(s/\>/\%3e/g)", "a>b>>c"},
    {R"(s/\%3c/\</g)", "%3ca%3c%3C"},
    {R"(s/\%3e/\>/g)", "%3e%3e"},
    {R"~(s/\%22/\"/g)~", "%22q%22"},
    {R"(s/\%25/\%/g)", "%2522%25"},
    // Names with a number suffix, extensions, trailing backslashes, last components.
    {R"(s/\_[0-9][0-9]*$//)", "sprite_12"},
    {R"(s/\_[0-9][0-9]*$//)", "sprite"},
    {R"(s/\_[0-9][0-9]*$//)", "a_1_2"},
    {R"(s/\_[0-9][0-9]*$//)", "x_"},
    {R"(s/\.[^.]*$//)", "title.cmml"},
    {R"(s/\.[^.]*$//)", "a.b.c"},
    {R"(s/\.[^.]*$//)", "noext"},
    {R"(s/\.[^.]*$//)", ".hidden"},
    {R"(s/\.[^.]*$//)", J("表紙") + ".cmml"},
    {R"(s/\\$//)", "C:\\game\\"},
    {R"(s/\\$//)", "C:\\game"},
    {R"(s/\\$//)", "\\"},
    {R"(s/\\$//)", ""},
    {R"(s/\\$//)", "\\\\"},
    {R"(s/[^\\]*$//)", "C:\\game\\title.cmml"},
    {R"(s/[^\\]*$//)", "title.cmml"},
    {R"(s/[^\\]*$//)", "C:\\game\\"},
    {R"(s/[^\\]*$//)", "C:\\" + J("表")},
    // File names given by scripts.
    {R"(s/\\//g)", "..\\..\\etc/passwd:x"},
    {R"(s/://g)", "..\\..\\etc/passwd:x"},
    {R"(s/\///g)", "..\\..\\etc/passwd:x"},
    {R"(s/\///g)", "a//b"},
    // Empty matches.
    {R"(s/x*/-/g)", "abc"},
    {R"(s/x*/-/g)", "xab"},
    {R"(s/x*/-/g)", "axxb"},
    {R"(s/x*/-/g)", ""},
    {R"(s/x*/-/)", "abc"},
    {R"(s/\b/|/g)", "ab cd"},
    {R"(s/^/> /gm)", "a\nb\n"},
    {R"(s/$/!/g)", "a\n"},
    {R"(s/(?:)/./g)", "ab"},
    {R"(s/a*?/-/g)", "baac"},
    // Replacements.
    {R"(s/[0-9]+/<$&>/g)", "a1b22c"},
    {R"(s/(\w+)-(\w+)/$2-$1/)", "left-right"},
    {R"(s/(a)(b)/\2\1/g)", "abab"},
    {R"(s/(a)/${1}0/)", "xa"},
    {R"(s/(a)/[$10]/)", "ab"},
    {R"(s/(a)|(b)/[$1|$2]/g)", "ab"},
    {R"(s/b/[$`|$']/)", "abc"},
    {R"(s/a/\<\>\.\\\/\"\%\:\_/g)", "xax"},
    {R"(s/ /\t/g)", "a b c"},
    {R"(s/x/\x41\x{42}\101\n/)", "x"},
    {R"(s/a/\0/)", "bab"},
    {R"(s/x/\e\a\f\r\cA\cz\c[/)", "<x>"},
    {R"(s/x/\12\1234\8\q/)", "x"},
    // Greediness, case, bytes above 0x7F, other delimiters, NUL bytes.
    {R"(s/a+?/x/g)", "aaa"},
    {R"(s/<.*?>//g)", "<b>bold</b> text"},
    {R"(s/A/b/gi)", "aAa"},
    {R"(s/\W/_/g)", "a" + J("あ") + "b"},
    {R"(s/[\x80-\x9f\xe0-\xfc].//g)", "a" + J("日本") + "b"},
    {R"(s/\x5c/\//g)", J("表") + "\\x"},
    {R"(s#/#\\#g)", "a/b/c"},
    {R"(s|a\|b|Z|)", "xa|by"},
    {R"(s!a!/!g)", "aba"},
    {R"(s/a/x/g)", "a\0a"s},
    {R"(s/\x00/0/g)", "\0a\0"s},
    {R"(s/zzz/y/g)", "abc"},
};

// The limit column follows perl's split: 0 drops trailing empty pieces, -1 keeps them, and a
// positive limit caps the number of pieces, leaving the rest of the text in the last one.
const std::vector<Case> kSplitCases = {
    {R"(/\\/)", "a\\b\\..\\c", 0},
    {R"(/\\/)", "\\home\\a\\game", 0},
    {R"(/\\/)", "a\\\\b", 0},
    {R"(/\\/)", "a\\", 0},
    {R"(/\\/)", "a\\", -1},
    {R"(/\\/)", "", 0},
    {R"(/\\/)", "", -1},
    {R"(/\\/)", J("表") + "\\x", 0},
    {R"(/\\/)", "C:\\" + J("ゲーム") + "\\..\\.\\title.cmml", 0},
    {R"(/,/)", "a,b,,c,,", 0},
    {R"(/,/)", "a,b,,c,,", -1},
    {R"(/,/)", "a,b,,c,,", 2},
    {R"(/,/)", "a,b,,c,,", 3},
    {R"(/,/)", "a,b,,c,,", 1},
    {R"(/,/)", ",a,b", 0},
    {R"(/,/)", ",,,", 0},
    {R"(/,/)", ",,,", -1},
    {R"(/,/)", "abc", 0},
    {R"(/a/)", "a", 0},
    {R"(/a/)", "a", -1},
    {R"(//)", "abc", 0},
    {R"(//)", "abc", -1},
    {R"(/x*/)", "axxb", 0},
    {R"(/x*/)", "xaxb", 0},
    {R"(/x*/)", "axb", -1},
    {R"(/b*/)", "abbbc", 0},
    {R"(/(,)/)", "a,b", 0},
    {R"(/(,)|(;)/)", "a,b;c;;", 0},
    {R"(/(,)|(;)/)", "a,b;c;;", -1},
    {R"(/(-)|(\+)/)", "1-2+3", 2},
    {R"(/(x)?,/)", "a,bx,c,", 0},
    {R"(/\s+/)", " a b  c ", 0},
    {R"(/^/)", "a\nb\nc\n", 0},
    {R"(/^/)", "abc", 0},
    {R"(/$/)", "a\nb", 0},
    {R"(/=/)", "env:AutoLoadPage=C:\\a=b", 0},
    {R"(/[\x80-\x9f\xe0-\xfc]./)", "a" + J("日本") + "b", 0},
    {R"(/\0/)", "a\0b\0"s, -1},
};

// Two lowercase hex digits per byte, high nibble first; for example "a\n" becomes "610a". NUL,
// colons, spaces and newlines then survive argv, the colon-separated argument format and perl's
// space-separated answers.
std::string Hex(const std::string& bytes) {
  // The string literal's trailing NUL is never indexed, because both nibbles are at most 15.
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Reads one word of perl's answer. The bare word "u" stands for an unset capture and gives
// nullopt. Any other word has a one-character marker first, which is skipped, and then hex pairs;
// for example "x6162" gives "ab". A lone marker gives the empty string, so an empty capture stays
// distinct from an unset one.
std::optional<std::string> Unhex(const std::string& token) {
  if (token == "u") return std::nullopt;
  std::string out;
  // Steps two digits at a time from index 1. A trailing odd digit would be ignored.
  for (size_t i = 1; i + 1 < token.size(); i += 2) {
    out += static_cast<char>(std::stoi(token.substr(i, 2), nullptr, 16));
  }
  return out;
}

// Runs the perl script with `arguments` and returns what it printed.
std::string RunPerl(const std::vector<std::string>& arguments) {
  // The script path is fixed at build time from PELKA_SOURCE_DIR, so the test runs from any
  // working directory.
  std::string script = PELKA_SOURCE_DIR "/tests/platform/bregexp_perl.pl";
  std::vector<std::string> words = {"perl", script};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must outlive the spawn call and must not
  // be resized after this loop.
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  // Any failure to set up or run perl yields an empty output. SetUpTestSuite then records no
  // answers, and ForEachCase's size check reports it.
  if (pipe(pipe_ends) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout becomes the pipe's write end, and the read end is closed so that the
  // child holds no reader of its own.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "perl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read would never see end of file after perl exits.
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  ssize_t n = 0;
  // All output is drained before waitpid. A perl answering thousands of cases would otherwise
  // block on a full pipe while the parent waits on it.
  while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, n);
  close(pipe_ends[0]);
  // If the spawn failed, the loop above has already hit end of file at once, because no writer was
  // left.
  if (spawned != 0) return "";
  int status = 0;
  waitpid(pid, &status, 0);
  // Output from a perl that crashed or exited non-zero is thrown away whole, so a partial answer
  // is never mistaken for a complete one.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "";
}

// Texts over a few bytes that make separators, empty matches and line ends meet in every order.
std::vector<Case> GeneratedCases(const std::vector<std::string>& commands, bool with_limits) {
  // A comma and a semicolon are the separators, "x" is what "x*" and "(x)?" match, "a" is what
  // "^a|a$" and "\b" see, and a newline tests the line anchors.
  const std::string alphabet = "ax,;\n";
  // A fixed seed gives the same targets on every run, so a failing case can be reproduced from its
  // trace.
  std::mt19937 random(20240601);
  std::vector<Case> cases;
  for (const std::string& command : commands) {
    for (int n = 0; n < 40; ++n) {
      std::string target;
      // Lengths run from 0 to 8, so the empty text is among the cases.
      int length = static_cast<int>(random() % 9);
      for (int k = 0; k < length; ++k)
        target += alphabet[random() % alphabet.size()];
      // With limits, the values are -1 through 3, covering keep-all, drop-trailing and small caps.
      int limit = with_limits ? static_cast<int>(random() % 5) - 1 : 0;
      cases.push_back({command, target, limit});
    }
  }
  return cases;
}

// "/(?:)/" rather than "//": Perl reads an empty pattern in s/// as the last one that matched.
const std::vector<std::string> kGeneratedCommands = {
    "/,/", "/x*/", "/(,)|(;)/", "/(?:)/",  "/\\b/",    "/a*?/",
    "/^/", "/$/",  "/(x)?,/",   "/[,;]*/", "/^a|a$/m",
};

// The same cases as global substitutions that mark every match: "/x*/m" becomes "s/x*/<$&>/gm".
std::vector<Case> AsGlobalSubstitutions(std::vector<Case> cases) {
  // Assumes '/' delimiters and flags without a '/'. rfind finds the closing delimiter; for example
  // "/,/" becomes "s/,/<$&>/g".
  for (Case& c : cases) {
    size_t close = c.command.rfind('/');
    c.command = "s" + c.command.substr(0, close) + "/<$&>/g" + c.command.substr(close + 1);
  }
  return cases;
}

// Perl's answer for one case, split into its words.
using PerlAnswer = std::vector<std::string>;

// One table becomes one block of perl arguments and one block of answers, in the same order as its
// cases.
struct Table {
  char kind;  // m, s or p, as the perl script reads it
  std::vector<Case> cases;
};

// The values must follow the order in which SetUpTestSuite builds tables_, since both tables_ and
// answers_ are indexed by them.
enum TableIndex { kMatch, kSubst, kSplit, kGeneratedSubst, kGeneratedSplit };

class BRegExpPerlTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so perl starts only once, however many cases there are.
  static void SetUpTestSuite() {
    tables_ = new std::vector<Table>{
        {'m', kMatchCases},
        {'s', kSubstCases},
        {'p', kSplitCases},
        {'s', AsGlobalSubstitutions(GeneratedCases(kGeneratedCommands, false))},
        {'p', GeneratedCases(kGeneratedCommands, true)},
    };
    std::vector<std::string> arguments;
    for (const Table& table : *tables_) {
      for (const Case& c : table.cases) {
        // One argument per case, "kind:hexcommand:hextarget:limit". For example, the match of
        // "/a/" on "b" is "m:2f612f:62:0".
        arguments.push_back(std::string(1, table.kind) + ":" + Hex(c.command) + ":" +
                            Hex(c.target) + ":" + std::to_string(c.limit));
      }
    }
    // Answers are read back in argument order, one line per case. If perl prints fewer lines, the
    // loop stops and later tables come up short, and ForEachCase catches the short tables.
    std::istringstream lines(RunPerl(arguments));
    answers_ = new std::vector<std::vector<PerlAnswer>>;
    std::string line;
    for (const Table& table : *tables_) {
      answers_->emplace_back();
      for (size_t i = 0; i < table.cases.size() && std::getline(lines, line); ++i) {
        std::istringstream words(line);
        PerlAnswer answer;
        for (std::string word; words >> word;)
          answer.push_back(word);
        answers_->back().push_back(answer);
      }
    }
  }
  // The tables and answers live on the heap only between suite set-up and tear-down. The pointers
  // are reset so no stale data can be read.
  static void TearDownTestSuite() {
    delete tables_;
    delete answers_;
    tables_ = nullptr;
    answers_ = nullptr;
  }

  // Runs `check` on every case of a table with perl's answer for it.
  template <typename Check>
  void ForEachCase(TableIndex index, Check check) {
    // Relies on SetUpTestSuite having filled both vectors at this index.
    const std::vector<Case>& cases = (*tables_)[index].cases;
    const std::vector<PerlAnswer>& answers = (*answers_)[index];
    // A fatal assertion here leaves only ForEachCase, so a short answer list fails the test
    // without checking mismatched pairs.
    ASSERT_EQ(answers.size(), cases.size()) << "perl did not answer every case";
    for (size_t i = 0; i < cases.size(); ++i) {
      // The target is traced in hex because generated targets hold newlines and NUL bytes.
      SCOPED_TRACE("command " + cases[i].command + "  target hex " + Hex(cases[i].target) +
                   "  limit " + std::to_string(cases[i].limit));
      check(cases[i], answers[i]);
    }
  }

  static std::vector<Table>* tables_;
  static std::vector<std::vector<PerlAnswer>>* answers_;
  // A fresh engine per test, though every case of a table reuses it. Results left by one case
  // therefore must not leak into the checks of the next.
  TBRegExp regexp_;
};

std::vector<Table>* BRegExpPerlTest::tables_ = nullptr;
std::vector<std::vector<PerlAnswer>>* BRegExpPerlTest::answers_ = nullptr;

void CheckMatch(TBRegExp& regexp, const Case& c, const PerlAnswer& perl) {
  // Perl answers "M", then 1 or 0 for found, then, when found, the start, the end and one word per
  // capture, group 0 first.
  ASSERT_GE(perl.size(), 2u);
  ASSERT_EQ(perl[0], "M") << "perl rejected the command";
  bool found = regexp.Match(c.command, c.target);
  ASSERT_EQ(found, perl[1] == "1");
  // A match, found or not, leaves a match as the last kind of result.
  EXPECT_EQ(regexp.LastKind(), RegExpKind::kMatch);
  if (!found) {
    EXPECT_EQ(regexp.Count(), 0);
    // A failed match leaves no strings, not even group 0.
    EXPECT_THROW(regexp.Strings(0), EBRegExpError);
    EXPECT_EQ(regexp.MatchStart(), -1);
    return;
  }
  ASSERT_GE(perl.size(), 5u);
  EXPECT_EQ(regexp.MatchStart(), std::stoi(perl[2]));
  EXPECT_EQ(regexp.MatchEnd(), std::stoi(perl[3]));
  std::vector<std::optional<std::string>> captures;
  for (size_t w = 4; w < perl.size(); ++w)
    captures.push_back(Unhex(perl[w]));
  EXPECT_EQ(regexp.Captures(), captures);

  // Count and Strings read the captures up to the first empty or unset one.
  int count = 0;
  // Counts the leading captures that are set and not empty. For "/^([^=]*)=(.*)$/" on "key=", the
  // captures are "key=", "key" and "", so the count is 2.
  while (count < static_cast<int>(captures.size()) && captures[count] &&
         !captures[count]->empty()) {
    ++count;
  }
  EXPECT_EQ(regexp.Count(), count);
  for (int k = 0; k <= static_cast<int>(captures.size()); ++k) {
    // The capture that ends the count can still be read, but nothing past it. In the example,
    // Strings(0) to Strings(2) return "key=", "key" and "", and Strings(3) throws; an unset
    // capture at the count reads as "".
    if (k <= count && k < static_cast<int>(captures.size())) {
      EXPECT_EQ(regexp.Strings(k), captures[k].value_or("")) << "capture " << k;
    } else {
      EXPECT_THROW(regexp.Strings(k), EBRegExpError) << "capture " << k;
    }
  }
}

void CheckSubst(TBRegExp& regexp, const Case& c, const PerlAnswer& perl) {
  // Perl answers "S", then 1 or 0 for whether it replaced anything, then the resulting text in
  // hex.
  ASSERT_EQ(perl.size(), 3u);
  ASSERT_EQ(perl[0], "S") << "perl rejected the command";
  std::string text = c.target;
  EXPECT_EQ(regexp.Subst(c.command, text), perl[1] == "1");
  // Compared as hex, so NUL and control bytes in a wrong result show up in the failure message.
  EXPECT_EQ(Hex(text), Hex(*Unhex(perl[2])));
  // A substitution leaves no readable results, even after it succeeds.
  EXPECT_EQ(regexp.LastKind(), RegExpKind::kNone);
}

void CheckSplit(TBRegExp& regexp, const Case& c, const PerlAnswer& perl) {
  // Perl answers "P" followed by one word per piece. An answer of "P" alone means no pieces.
  ASSERT_GE(perl.size(), 1u);
  ASSERT_EQ(perl[0], "P") << "perl rejected the command";
  std::vector<std::string> expected;
  // A "u" piece, which comes from an unset capture group in the separator, is read as an empty
  // string.
  for (size_t w = 1; w < perl.size(); ++w)
    expected.push_back(Unhex(perl[w]).value_or(""));
  std::vector<std::string> pieces = regexp.Split(c.command, c.target, c.limit);
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(regexp.LastKind(), RegExpKind::kSplit);
  // After a split, Count and Strings read the pieces from index 0, not the captures.
  EXPECT_EQ(regexp.Count(), static_cast<int>(expected.size()));
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(regexp.Strings(k), expected[k]);
  // One past the last piece throws, which also covers a split with no pieces at all.
  EXPECT_THROW(regexp.Strings(static_cast<int>(expected.size())), EBRegExpError);
}

TEST_F(BRegExpPerlTest, MatchAgreesWithPerl) {
  ForEachCase(kMatch, [&](const Case& c, const PerlAnswer& perl) { CheckMatch(regexp_, c, perl); });
}

TEST_F(BRegExpPerlTest, SubstAgreesWithPerl) {
  ForEachCase(kSubst, [&](const Case& c, const PerlAnswer& perl) { CheckSubst(regexp_, c, perl); });
}

TEST_F(BRegExpPerlTest, SplitAgreesWithPerl) {
  ForEachCase(kSplit, [&](const Case& c, const PerlAnswer& perl) { CheckSplit(regexp_, c, perl); });
}

TEST_F(BRegExpPerlTest, GlobalSubstAgreesWithPerlOnGeneratedTexts) {
  ForEachCase(kGeneratedSubst,
              [&](const Case& c, const PerlAnswer& perl) { CheckSubst(regexp_, c, perl); });
}

TEST_F(BRegExpPerlTest, SplitAgreesWithPerlOnGeneratedTexts) {
  ForEachCase(kGeneratedSplit,
              [&](const Case& c, const PerlAnswer& perl) { CheckSplit(regexp_, c, perl); });
}

// ---------------------------------------------------------------------------------------------
// Reading results that are not there.

std::string MessageOf(const std::function<void()>& action) {
  // Only EBRegExpError is caught, so any other exception still fails the test.
  try {
    action();
  } catch (const EBRegExpError& error) {
    return error.message();
  }
  // The sentinel can equal none of the expected messages, so an action that raises nothing fails
  // the comparison.
  return "(nothing raised)";
}

TEST(BRegExpResults, ReadsWithoutResultsRaiseTheirMessages) {
  TBRegExp regexp;
  // A new engine has no result, so both reads raise their own message.
  EXPECT_EQ(regexp.LastKind(), RegExpKind::kNone);
  EXPECT_EQ(MessageOf([&] { regexp.Count(); }), "no count now");
  EXPECT_EQ(MessageOf([&] { regexp.Strings(0); }), "no strings now");

  // A substitution leaves nothing to read, whatever was there before.
  ASSERT_TRUE(regexp.Match("/(b)/", "abc"));
  std::string text = "abc";
  ASSERT_TRUE(regexp.Subst("s/b/x/", text));
  EXPECT_EQ(MessageOf([&] { regexp.Count(); }), "no count now");
  EXPECT_EQ(MessageOf([&] { regexp.Strings(0); }), "no strings now");
  EXPECT_EQ(regexp.MatchStart(), -1);

  // So does a command that fails.
  ASSERT_TRUE(regexp.Match("/(b)/", "abc"));
  // The unclosed group makes compiling fail.
  EXPECT_THROW(regexp.Match("/(b/", "abc"), EBRegExpError);
  EXPECT_EQ(MessageOf([&] { regexp.Count(); }), "no count now");
}

// When command starts with "split ", the rest is a split pattern; otherwise the command is a
// match.
struct IndexCase {
  const char* name;
  std::string command;
  std::string target;
  int index;
};

const std::vector<IndexCase> kOutOfRange = {
    {"negative index after a match", "/(a)(b)/", "ab", -1},
    {"past the last group", "/(a)(b)/", "ab", 3},
    {"after an empty capture", "/^([^=]*)=(.*)$/", "=value", 2},
    {"after an unset capture", "/(x)?(b)/", "ab", 2},
    {"after an empty whole match", "/(x?)/", "ab", 1},
    {"after a failed match", "/(z)/", "ab", 0},
    {"negative index after a split", "split /,/", "a,b", -1},
    {"past the last piece", "split /,/", "a,b", 2},
    {"after a split into nothing", "split /,/", "", 0},
};

TEST(BRegExpResults, IndexOutOfRange) {
  for (const IndexCase& c : kOutOfRange) {
    SCOPED_TRACE(c.name);
    TBRegExp regexp;
    // rfind from position 0 tests only for the prefix, and substr(6) drops the prefix's six
    // characters.
    if (c.command.rfind("split ", 0) == 0) {
      regexp.Split(c.command.substr(6), c.target, 0);
    } else {
      regexp.Match(c.command, c.target);
    }
    // Every case reads outside what CheckMatch and CheckSplit allow, and each must raise this
    // message rather than the ones for having no results.
    EXPECT_EQ(MessageOf([&] { regexp.Strings(c.index); }), "index out of range");
  }
}

TEST(BRegExpResults, AnEmptyCaptureEndsTheCountButCanItselfBeRead) {
  TBRegExp regexp;
  // The captures are "key=", "key" and "", so the count stops at 2, and Strings(2) still reads the
  // empty value.
  ASSERT_TRUE(regexp.Match("/^([^=]*)=(.*)$/", "key="));
  EXPECT_EQ(regexp.Count(), 2);
  EXPECT_EQ(regexp.Strings(1), "key");
  EXPECT_EQ(regexp.Strings(2), "");
  ASSERT_TRUE(regexp.Match("/^([^=]*)=(.*)$/", "=value"));
  // Here group 1 is already empty, so the count is 1. Strings(1) is readable and empty.
  EXPECT_EQ(regexp.Count(), 1);
  EXPECT_EQ(regexp.Strings(1), "");
}

// ---------------------------------------------------------------------------------------------
// Malformed commands and patterns the engine rejects.

enum class Call { kMatch, kSubst, kSplit };

// Each bad command is tried through one call, because some strings are valid for one call and not
// another: "s/a/b/" is a good substitution but a bad match.
struct BadCommand {
  Call call;
  std::string command;
};

const std::vector<BadCommand> kBadCommands = {
    {Call::kMatch, ""},
    {Call::kMatch, "abc"},
    {Call::kMatch, " /a/"},
    {Call::kMatch, "/abc"},
    {Call::kMatch, "/abc\\/"},
    {Call::kMatch, "m"},
    {Call::kMatch, "ma/b/"},
    {Call::kMatch, "m(a)"},
    {Call::kMatch, "m'a'"},
    {Call::kMatch, "/a/ "},
    {Call::kMatch, "/a/q"},
    {Call::kMatch, "/a/g"},
    {Call::kMatch, "/a/e"},
    {Call::kMatch, "/(a/"},
    {Call::kMatch, "/a)/"},
    {Call::kMatch, "/[a/"},
    {Call::kMatch, "/*a/"},
    {Call::kMatch, "/a{2,1}/"},
    {Call::kMatch, "/[z-a]/"},
    {Call::kMatch, "/\\x{100}/"},
    {Call::kMatch, "/\\y/"},
    {Call::kMatch, "/(*UTF)a/"},
    {Call::kMatch, "s/a/b/"},
    {Call::kSubst, "/a/"},
    {Call::kSubst, "m/a/"},
    {Call::kSubst, "s"},
    {Call::kSubst, "s/a"},
    {Call::kSubst, "s/a/b"},
    {Call::kSubst, "s/a/b/z"},
    {Call::kSubst, "s/a/b/gg/"},
    {Call::kSubst, "s{a}{b}"},
    {Call::kSubst, "s/(a/b/"},
    {Call::kSubst, "s/a/\\U$&/"},
    {Call::kSubst, "s/a/\\x{100}/"},
    {Call::kSubst, "s/a/\\x{4g}/"},
    {Call::kSubst, "s/a/\\777/"},
    {Call::kSubst, "s/a/\\c/"},
    {Call::kSplit, "s/,/;/"},
    {Call::kSplit, "/,/g"},
    {Call::kSplit, "/(/"},
};

TEST(BRegExpErrors, MalformedCommandsRaiseAClearError) {
  for (const BadCommand& c : kBadCommands) {
    SCOPED_TRACE("command " + c.command);
    TBRegExp regexp;
    // The text starts as "abc" and must come through unchanged, since a rejected substitution must
    // not touch its text.
    std::string text = "abc";
    std::string message = MessageOf([&] {
      switch (c.call) {
        case Call::kMatch:
          regexp.Match(c.command, text);
          break;
        case Call::kSubst:
          regexp.Subst(c.command, text);
          break;
        case Call::kSplit:
          regexp.Split(c.command, text, 0);
          break;
      }
    });
    // The message must quote the command in double quotes. A thrown error that omits the command,
    // or no error at all, fails.
    EXPECT_NE(message.find("\"" + c.command + "\""), std::string::npos) << message;
    EXPECT_EQ(text, "abc");
    // A rejected command also leaves no results behind.
    EXPECT_EQ(regexp.LastKind(), RegExpKind::kNone);
  }
}

// ---------------------------------------------------------------------------------------------
// Limits: pathological patterns end, long texts do not overflow anything.

TEST(BRegExpLimits, NestedRepeatOnALongTextEnds) {
  TBRegExp regexp;
  std::string text = std::string(20000, 'a') + "c";
  // The engine may either report no match or raise an error that names the pattern. Either way the
  // call must return.
  try {
    EXPECT_FALSE(regexp.Match("/(a*)*b/", text));
  } catch (const EBRegExpError& error) {
    EXPECT_NE(std::string(error.message()).find("(a*)*b"), std::string::npos);
  }
}

TEST(BRegExpLimits, ExponentialBacktrackingRaisesAnError) {
  TBRegExp regexp;
  std::string text = std::string(40, 'a') + "b";
  EXPECT_THROW(regexp.Match("/^(a|a)*$/", text), EBRegExpError);
  // "(a|aa)" can split a run of sixty a's in very many ways, so the trailing "b" forces a search
  // that must be cut off.
  EXPECT_THROW(regexp.Match("/^(a|aa)*$/", std::string(60, 'a') + "b"), EBRegExpError);
  std::string copy = text;
  EXPECT_THROW(regexp.Subst("s/^(a|a)*$/x/", copy), EBRegExpError);
  // The failed substitution leaves its text as it was.
  EXPECT_EQ(copy, text);
  EXPECT_THROW(regexp.Split("/^(a|a)*$/", text, 0), EBRegExpError);
}

TEST(BRegExpLimits, GroupRepeatedOverALongTextStillMatches) {
  TBRegExp regexp;
  // A group repeated a hundred thousand times, with no ambiguity, must still match without hitting
  // the limits that stop the pathological cases.
  std::string text = std::string(100000, 'a') + "c";
  EXPECT_TRUE(regexp.Match("/^(a|b)*c$/", text));
  // MatchEnd is a byte offset, here the whole text, "c" included.
  EXPECT_EQ(regexp.MatchEnd(), static_cast<int>(text.size()));
  // The global-name pattern from kMatchCases, on a 50,000-character name that ends in CP932 text.
  EXPECT_TRUE(regexp.Match("/^\\$([\\_A-Za-z0-9]|([\\x80-\\x9f\\xa0-\\xff].))*$/",
                           "$" + std::string(50000, 'x') + J("得点")));
}

TEST(BRegExpLimits, RepeatedGroupOverAHugeTextRaisesInsteadOfGrowingWithoutBound) {
  TBRegExp regexp;
  // Two million repeats must raise an error rather than grow without bound.
  EXPECT_THROW(regexp.Match("/^(a|b)*c$/", std::string(2000000, 'a') + "c"), EBRegExpError);
}

TEST(BRegExpLimits, GlobalWorkOnALongText) {
  TBRegExp regexp;
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "<a x=\"%\">";
  std::string encoded = text;
  // Each tag has one '%' and one '<'. Each becomes three bytes, two more than before, so the
  // 20,000 tags grow by 80,000 bytes in all.
  ASSERT_TRUE(regexp.Subst("s/\\%/\\%25/g", encoded));
  ASSERT_TRUE(regexp.Subst("s/\\</\\%3c/g", encoded));
  EXPECT_EQ(encoded.size(), text.size() + 20000 * 4);
  // Decoding runs in the reverse order, "%3c" before "%25", so that a "%3c" encoded as "%253c"
  // comes back as itself, not as "<".
  ASSERT_TRUE(regexp.Subst("s/\\%3c/\\</g", encoded));
  ASSERT_TRUE(regexp.Subst("s/\\%25/\\%/g", encoded));
  EXPECT_EQ(encoded, text);
  // Every tag ends in '>', so the last piece is empty and limit 0 drops it, leaving exactly 20,000
  // pieces.
  EXPECT_EQ(regexp.Split("/>/", text, 0).size(), 20000u);
  std::string empties(100000, 'b');
  // "x*" matches empty at each of the 100,001 positions of a 100,000-byte text. Each match inserts
  // one '-', so the text grows to 200,001 bytes.
  ASSERT_TRUE(regexp.Subst("s/x*/-/g", empties));
  EXPECT_EQ(empties.size(), 200001u);
}

// ---------------------------------------------------------------------------------------------
// The compiled-pattern cache.

TEST(BRegExpCache, ManyDistinctCommandsInterleavedWithReusedOnes) {
  TBRegExp regexp;
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE(n);
    std::string name = "Key" + std::to_string(n);
    std::string command = "/^env:" + name + "=(.*)$/";
    // Each command is new, so it must be compiled, and the capture read right after it must come
    // from this compile.
    EXPECT_TRUE(regexp.Match(command, "env:" + name + "=v" + std::to_string(n)));
    EXPECT_EQ(regexp.Strings(1), "v" + std::to_string(n));
    // The same command on a text it rejects must give a plain failure from the cached pattern.
    EXPECT_FALSE(regexp.Match(command, "env:" + name + "x=v"));
    std::string path = "a.b" + std::to_string(n % 7);
    // A command reused on every pass, which should stay cached. "a.b3" loses its last extension
    // and becomes "a".
    EXPECT_TRUE(regexp.Subst("s/\\.[^.]*$//", path));
    EXPECT_EQ(path, "a");
    if (n % 50 == 0) {
      // A command compiled long ago, certainly dropped from the cache by now.
      EXPECT_TRUE(regexp.Match("/^env:Key0=(.*)$/", "env:Key0=again"));
      // The capture comes from the recompiled pattern and this target, not from any earlier
      // result.
      EXPECT_EQ(regexp.Strings(1), "again");
    }
  }
}

}  // namespace
}  // namespace pelka::platform
