#pragma once

#include "core/models/home_response.h"
#include "features/shell/shell_section.h"

#include <QObject>
#include <optional>

namespace quorlan {

// Which section of the signed-in frame shows. Once per sign-in, at the first
// home reply the home screen sees, it lands the student on the midterms when
// one can be started or resumed now; a section the student picked is never
// overridden, and later replies never move the student. One per process;
// reset at sign-out. UI thread only.
class ShellController : public QObject {
    Q_OBJECT

public:
    explicit ShellController(QObject *parent = nullptr);

    ShellSection section() const { return section_; }
    bool landed() const { return landed_; }
    bool userChose() const { return userChose_; }

    // The landing decision; does nothing without a reply or once made.
    void land(const std::optional<HomeResponse> &home);
    // The midterms when a midterm is available now, else the past papers.
    static ShellSection defaultSectionFor(const HomeResponse &home);
    // The student's choice: from the sidebar or a shortcut.
    void select(ShellSection section);
    // At sign-out: the next sign-in decides its landing again.
    void reset();

signals:
    // The section changed.
    void changed();

private:
    void setSection(ShellSection section);

    ShellSection section_ = ShellSection::pastPapers;
    bool landed_ = false;
    bool userChose_ = false;
};

} // namespace quorlan
