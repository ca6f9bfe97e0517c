/*
 * Makes the controllers behind the screens and hooks them into the service set, as a late stage of
 * its constructor. It needs home_ and log_ to exist already. The set's members own the objects,
 * and services_ receives plain pointers to them. The callbacks registered here run later: at the
 * opening of a student's store, at sign-out and when an update is required.
 */
#include "app/service_set.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_exception.h"
#include "core/store/user_store.h"
#include "features/home/home_controller.h"
#include "features/library/library_controller.h"
#include "features/results/document_saver.h"
#include "features/results/file_dialog_save_location_picker.h"
#include "features/shell/shell_controller.h"
#include "features/update/update_channel.h"
#include "features/update/update_controller.h"

namespace quorlan {

void ServiceSet::buildScreenServices() {
    shell_ = std::make_unique<ShellController>();
    library_ = std::make_unique<LibraryController>();
    // The channel is passed as a function, so it is looked up in home when asked for and not fixed
    // at this point.
    update_ = std::make_unique<UpdateController>(UpdateController::Services{
        .channel = [home = home_.get()] { return storedUpdateChannel(*home); },
        .config = parts_.config,
        .log = *log_,
        .native = parts_.native,
        .scheduler = parts_.scheduler,
    });
    // Documents are saved where the student picks in the system's dialog.
    savePicker_ = std::make_unique<FileDialogSaveLocationPicker>();
    documents_ = std::make_unique<DocumentSaver>(*savePicker_);

    services_.shell = shell_.get();
    services_.library = library_.get();
    services_.update = update_.get();
    services_.documents = documents_.get();

    // The library keeps a pointer to the student's settings: it lets go at
    // sign-out, which runs before the home closes the store.
    addUserStoreHook([library = library_.get()](UserStore &store) {
        library->attachSettings(store.settings());
    });
    // The library's reset can run twice in a row: clearLocalData() calls it directly, and the
    // sign-out that follows can bring it here again.
    addSignOutReset([shell = shell_.get(), library = library_.get()] {
        shell->reset();
        library->reset();
    });
    // The HTTP api and home both report through this hand-off, so either source ends in the same
    // setRequired().
    setUpdateRequiredHandOff([update = update_.get()](const UpdateRequired &required) {
        update->setRequired(required);
    });
    setUpdateStateText([update = update_.get()] { return update->statusText(); });
}

LibraryController &ServiceSet::library() {
    return *library_;
}

UpdateController &ServiceSet::update() {
    return *update_;
}

} // namespace quorlan
