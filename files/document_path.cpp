#include "files/document_path.h"

#include <sys/stat.h>

namespace kedrow {

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ResolveDocumentPath(const std::string& argument, const std::string& exeDir) {
  if (IsExistingFile(argument)) return argument;
  if (argument.empty() || argument.front() == '/') return {};
  const std::string beside = exeDir + argument;
  return IsExistingFile(beside) ? beside : std::string();
}

}  // namespace kedrow
