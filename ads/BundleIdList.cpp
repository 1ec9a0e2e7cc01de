/*
 * Holds the storage for the shared reference that Awake sets.
 */
#include "ads/BundleIdList.h"

Ref<BundleIdList> BundleIdList::instance;
