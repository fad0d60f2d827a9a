#include "compiler/compile_class.h"

#include "compiler/class_file.h"
#include "compiler/context.h"
#include "compiler/front_end.h"
#include "compiler/generate.h"
#include "compiler/messages.h"
#include "compiler/syntax_expectation.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/free_memory.h"
#include "platform/profiler.h"
#include "vm/rtti.h"

namespace pelka::compiler {
namespace {

// From this many tokens on, a parse tree holds over a megabyte, which is worth giving back once
// the class is compiled: kernel and game classes stay far below, the statements of a page's
// generators, evaluated as one text, can reach it.
constexpr size_t kLargeSourceTokens = 8192;

// Loads the class file when there is a valid one. A file that fails part way may have filled in
// part of the class: it is emptied again, so that the source compiles into a clean class.
bool TryClassFile(vm::TRTTI& type, const platform::Digest& stamp, CompileEnvironment& environment) {
  try {
    return environment.LoadClassFile(type, stamp);
  } catch (const std::exception&) {
    environment.Console().Write(kMsgBadClassFile);
    type.Reset();
    type.set_superclass(nullptr);
    return false;
  }
}

// Parses the source and generates the class from its tree; true when that failed. `tokens`
// receives the number of tokens parsed.
bool CompileSource(vm::TRTTI& type, const std::string& source, bool report,
                   CompileEnvironment& environment, size_t& tokens) {
  platform::Console& console = environment.Console();
  const std::string& file = type.src();
  ParsedClass parsed = ParseClassSource(environment.Grammar(), source);
  tokens = parsed.tokens->Count();
  if (!parsed.tree) {
    type.set_failed(true);
    if (report) {
      // The token that could not be read, rather than the last one the backtracking search
      // accepted, which can lie statements earlier.
      const int position = static_cast<int>(parsed.SyntaxErrorPos());
      console.ReportSourceError(parsed.tokens->TooLong
                                    ? MsgSourceTooLarge(file)
                                    : MsgSyntaxError(file, ExpectedText(*parsed.tokens)),
                                file, position, true);
    }
    return true;
  }

  TContext context(type, environment.ClassPath(type), parsed.tokens->Source(),
                   environment.ResourceRoot(), &console);
  type.set_failed(false);
  try {
    Generate(*parsed.tree, context);
  } catch (const std::exception& error) {
    type.set_failed(true);
    type.set_compiled(false);
    if (report) console.ReportSourceError(error.what(), file, context.StatementPos, true);
    return true;
  }
  return false;
}

}  // namespace

CompileEnvironment::CompileEnvironment() = default;
CompileEnvironment::~CompileEnvironment() = default;

grammar::TYup& CompileEnvironment::Grammar() {
  if (!grammar_) grammar_ = MakeLanguageGrammar();
  return *grammar_;
}

bool CompileClass(vm::TRTTI& type, const std::string& source, bool report,
                  CompileEnvironment& environment) {
  platform::Console& console = environment.Console();
  const std::string& file = type.src();
  const platform::Digest stamp = SourceStamp(source);
  if (!file.empty()) {
    console.Write(kMsgCompiling + environment.DisplayPath(file));
    if (TryClassFile(type, stamp, environment)) return false;
  }

  platform::ProfilerSpan compiling(environment.Profiler(), platform::kSectionCompileClass);
  size_t tokens = 0;
  const bool failed = CompileSource(type, source, report, environment, tokens);
  // The tree is gone: a large one's pages are not kept for the rest of the run.
  if (tokens >= kLargeSourceTokens) platform::ReturnFreeMemory();
  if (failed) return true;
  if (!file.empty() && type.compiled()) environment.SaveClassFile(type, stamp);
  return false;
}

}  // namespace pelka::compiler
