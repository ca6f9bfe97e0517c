/*
 * Carries links between the launch channel and Qt signals in both directions. Calls pushed by the
 * program go through the handler set in the constructor and come out as signals; links queued
 * earlier are pulled once through takePending and returned to the caller instead of being emitted.
 * Both paths keep only values that are texts, and the link itself is passed on unparsed.
 */
#include "channels/launch_links.h"

#include <QDebug>
#include <qn/toolkit/method_invoke.h>
#include <qn/toolkit/platform_exception.h>
#include <quorlan_runner/channel_contract.h>
#include <stdexcept>

namespace quorlan {

namespace {

namespace launch = channel_contract::launch;

// Null when the value holds another type; the pointer refers into the value, so it is valid only
// as long as that value.
const std::string *textOf(const qn::EncodableValue &value) {
    return value.getIf<std::string>();
}

} // namespace

LaunchLinks::LaunchLinks(qn::BinaryMessenger &messenger, QObject *parent)
    : QObject(parent)
    , channel_(messenger, kChannel) {
    channel_.setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            // Directly connected slots run inside this call, so they finish before the program
            // gets its answer.
            handle(call);
            // Every call is answered with success, whatever it carried.
            result->success();
        });
}

void LaunchLinks::handle(const qn::MethodCall &call) {
    if (call.method == launch::kOpen) {
        // The program sends {"url": link}; a plain text is taken as well.
        const qn::EncodableValue *url = call.arguments.holds<qn::EncodableMap>()
                                            ? call.arguments.find(launch::kUrl)
                                            : &call.arguments;
        // {"url": "quorlan:a"} emits "quorlan:a", while a map without the key, or with a number
        // under it, emits nothing.
        if (const std::string *link = url ? textOf(*url) : nullptr)
            emit links(QString::fromStdString(*link));
    } else if (call.method == launch::kLink) {
        if (const std::string *link = textOf(call.arguments))
            emit links(QString::fromStdString(*link));
    } else if (call.method == launch::kActivate) {
        emit activations();
    }
}

QCoro::Task<QStringList> LaunchLinks::takePending() {
    qn::EncodableValue answer;
    try {
        answer = co_await qn::invoke(channel_, launch::kTakePending);
    } catch (const qn::MissingPluginException &) {
        // A missing channel is treated as an empty queue, so a start without the program's side
        // goes on normally.
        co_return QStringList();
    } catch (const qn::PlatformException &error) {
        qDebug().noquote() << "quorlan/launch takePending failed: " +
                                  QString::fromStdString(error.message().value_or(""));
        co_return QStringList();
    }
    // Null means nothing was queued and must be tested before the list check, which would
    // otherwise throw for it.
    if (answer.isNull())
        co_return QStringList();
    const auto *list = answer.getIf<qn::EncodableList>();
    if (!list)
        throw std::runtime_error("quorlan/launch takePending: the answer is not a list");
    QStringList pending;
    for (const qn::EncodableValue &element : *list) {
        if (const std::string *link = textOf(element))
            pending.append(QString::fromStdString(*link));
    }
    co_return pending;
}

} // namespace quorlan
