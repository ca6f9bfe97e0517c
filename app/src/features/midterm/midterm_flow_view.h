#pragma once

#include "core/models/wire_enum.h"

#include <string_view>

namespace quorlan {

// The page the midterm flow shows. Each carries an identity key: a change of
// key builds a fresh page with fresh page state, so the two waiting pages
// between modules share one key and keep their page.
enum class MidtermView {
    opening,
    openFailed,
    rules,
    code,
    precheck,
    resumePrecheck,
    running,
    transition,
    offlineWaiting,
    submitting,
    terminated,
    done,
    sessionMoved,
    updateRequired,
    notOpen,
};
template <> struct WireEnum<MidtermView> {
    static constexpr std::string_view typeName = "MidtermView";
    static constexpr EnumMember<MidtermView> members[] = {
        {MidtermView::opening, "opening", "opening"},
        {MidtermView::openFailed, "openFailed", "openFailed"},
        {MidtermView::rules, "rules", "rules"},
        {MidtermView::code, "code", "code"},
        {MidtermView::precheck, "precheck", "precheck"},
        {MidtermView::resumePrecheck, "resumePrecheck", "resumePrecheck"},
        {MidtermView::running, "running", "running"},
        {MidtermView::transition, "transition", "transition"},
        {MidtermView::offlineWaiting, "offlineWaiting", "offlineWaiting"},
        {MidtermView::submitting, "submitting", "submitting"},
        {MidtermView::terminated, "terminated", "terminated"},
        {MidtermView::done, "done", "done"},
        {MidtermView::sessionMoved, "sessionMoved", "sessionMoved"},
        {MidtermView::updateRequired, "updateRequired", "updateRequired"},
        {MidtermView::notOpen, "notOpen", "notOpen"},
    };
};

// The page's identity key: the view's name, except that offline waiting
// keeps the page of the transition.
std::string_view midtermViewKey(MidtermView view);

// Whether the prepare request has answered.
enum class MidtermLoadState { opening, ready, failed };

// How far the student got through the pages before the sitting opens.
enum class MidtermStep { rules, code, precheck };

} // namespace quorlan
