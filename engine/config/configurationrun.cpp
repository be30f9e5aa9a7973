#include "engine/config/configurationrun.h"

#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/qzdisklist.h"
#include "engine/messages/uibridge.h"

ConfigurationRun::ConfigurationRun(std::unique_ptr<UIBRIDGE> bridge) : diskRun_(std::move(bridge))
{
    configuration_ = std::make_unique<QZBootConfiguration>();
    gBootConfiguration = configuration_.get();
    systems_ = std::make_unique<QZBootOSList>(&diskRun_.disks(), configuration_.get());
    gBootOSList = systems_.get();
    configuration_->BindItems(*systems_, diskRun_.disks());
}

ConfigurationRun::~ConfigurationRun()
{
    // Every process-wide pointer goes before what it points to.
    gBootConfiguration = nullptr;
    gBootOSList = nullptr;
    configuration_.reset();
    diskRun_.FreeDisks();
    systems_.reset();   // its candidates only point at partitions; none is read now
}
