/*
 * Answers from the override while one is set, otherwise from QNetworkInformation, whose backend is
 * loaded when no instance exists yet; a reachability that is unknown or merely local still counts
 * as present.
 */
#include "updater/NetworkPresence.h"

#include <QNetworkInformation>

namespace {
std::optional<bool>& override()
{
    static std::optional<bool> answer;
    return answer;
}
} // namespace

void NetworkPresence::setOverride(std::optional<bool> answer) { override() = answer; }

bool NetworkPresence::present()
{
    if (override())
        return *override();
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation* info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
