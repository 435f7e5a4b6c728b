/*
 * Creates the output device for one print: through an installed factory when one is set, otherwise
 * a file or a spool device.
 */
#include "DotPrintFastDevice.h"

#include "DotPrintFastDeviceFile.h"
#include "DotPrintFastDeviceSpool.h"

namespace {

TFastDeviceFactory &Factory()
{
    // A function-local static, built on first use and shared by every call.
    static TFastDeviceFactory factory;
    return factory;
}

} // namespace

std::shared_ptr<IFastDevice> NewFastDevice(bool toFile)
{
    if (Factory())
        return Factory()(toFile);
    if (toFile)
        return std::make_shared<TFastDeviceFile>();
    return std::make_shared<TFastDeviceSpool>();
}

TFastDeviceFactory SetFastDeviceFactory(TFastDeviceFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}
