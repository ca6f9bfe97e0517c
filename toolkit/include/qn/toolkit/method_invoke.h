#pragma once

#include "qn/toolkit/encodable_value.h"
#include "qn/toolkit/method_channel.h"
#include "qn/toolkit/platform_exception.h"

#include <QCoro/QCoroTask>
#include <string>

namespace qn {

// Calls the method and resumes with its result on the UI loop. Throws
// PlatformException for an error answer and MissingPluginException when
// nobody implements the method. The channel is used only before the first
// suspension: it may go away while the call is on its way.
QCoro::Task<EncodableValue> invoke(MethodChannel &channel, std::string method,
                                   EncodableValue arguments = {});

} // namespace qn
