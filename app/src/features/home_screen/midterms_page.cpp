/*
 * Builds the midterms page once and then keeps it in step with the home controller. The
 * constructor stacks the banners, the heading, the no-data panel and the midterm section in one
 * column and connects the controller's changed signal to follow(), which shows either the panel or
 * the section and hands over new midterms. User actions go the other way: retry, start and open
 * result each start a task through run().
 */
#include "features/home_screen/midterms_page.h"

#include "features/home/home_controller.h"
#include "features/home_screen/home_banners.h"
#include "features/home_screen/home_no_data.h"
#include "features/home_screen/home_tasks.h"
#include "features/home_screen/midterm_section.h"
#include "features/home_screen/update_banner.h"
#include "features/services/app_services.h"
#include "features/shell/shell_page.h"
#include "features/update/update_controller.h"
#include "uikit/controls/page_heading.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace quorlan {

MidtermsPage::MidtermsPage(AppServices &services, const HomeScreenStyle &style, QWidget *parent)
    : QWidget(parent)
    , services_(services) {
    setObjectName(QStringLiteral("home.midterms"));
    auto *column = new QWidget;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new ShellPage({column}, style.pageWidth, style.pagePadding, true);
    page_->setObjectName(QStringLiteral("home.midterms.scroll"));
    outer->addWidget(page_);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The no-data panel and the section share this callback. It captures the page by bare pointer,
    // so it must not be called once the page is gone.
    auto retry = [this] { refresh(); };
    banners_ = HomeBanners::create(services_, style);
    stack->addWidget(banners_);
    stack->addWidget(
        new PageHeading(QStringLiteral("MIDTERM"), QStringLiteral("Midterms"), style.heading));
    stack->addSpacing(style.headingGap);
    auto *intro = new StyledLabel(
        QStringLiteral("Each runs locked down — the app closes everything else until you finish."),
        AppText::bodyMuted());
    intro->setWordWrap(true);
    stack->addWidget(intro);
    stack->addSpacing(style.introGap);
    noData_ = new HomeNoData(*services_.home, style.midtermPlaceholders, retry, style);
    stack->addWidget(noData_);

    MidtermRowCard::Actions actions{
        .start =
            [this](const MidtermRow &row) {
                // With no launcher set, a press on start does nothing; opening a result is guarded
                // in the same way.
                if (services_.launchExam) {
                    ExamRequest request = MidtermExamRequest{row};
                    run(services_.launchExam(this, std::move(request)));
                }
            },
        .openResult =
            [this](const MidtermRow &row) {
                if (services_.openMidtermResult)
                    run(services_.openMidtermResult(this, row));
            },
    };
    // The clock and the scheduler are dereferenced here, as the home controller is above, so the
    // services must hold all three before the page is made.
    section_ = new MidtermSection(
        {*services_.serverClock, *services_.scheduler, retry, std::move(actions)});
    stack->addWidget(section_);
    stack->addStretch(1);

    connect(services_.home, &HomeController::changed, this, &MidtermsPage::follow);
    // The signal tells only of later changes, so the state that already exists is picked up by
    // hand.
    follow();
}

void MidtermsPage::follow() {
    const HomeController &home = *services_.home;
    const bool held = home.home().has_value();
    noData_->setVisible(!held);
    section_->setVisible(held);
    section_->setOffline(home.problem() == HomeProblem::offline);
    // The signal can also come for a change that leaves the midterms alone, such as going offline;
    // the comparison spares the section a new set of equal rows. Testing held first keeps the
    // empty optional from being read.
    if (held && home.home()->midterms != section_->rows())
        section_->setRows(home.home()->midterms);
}

UpdateBanner *MidtermsPage::updateBanner() const {
    return banners_->updateBanner();
}

void MidtermsPage::refresh() {
    run(services_.home->refresh());
}

template <typename T> void MidtermsPage::run(QCoro::Task<T> task) {
    runFromHome(services_.log, std::move(task));
}

} // namespace quorlan
