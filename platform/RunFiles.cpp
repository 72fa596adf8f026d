#include "RunFiles.h"

#include <utility>

namespace RunFiles {
namespace {
Resolver& current() {
    static Resolver resolver;
    return resolver;
}
} // namespace

QString path(const QString& name) { return current() ? current()(name) : name; }

void setResolver(Resolver resolver) { current() = std::move(resolver); }

} // namespace RunFiles
