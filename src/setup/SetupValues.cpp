#include "SetupValues.h"

#include "pxcconfigDoc.h"

SetupValues TakeValues(const CPxcconfigDoc& setup) {
    return {setup.m_bgMusic, setup.m_labels, setup.m_settings, setup.m_zoneGroups};
}

void PutValues(CPxcconfigDoc& setup, const SetupValues& values) {
    setup.m_bgMusic = values.bgMusic;
    setup.m_labels = values.labels;
    setup.m_settings = values.settings;
    setup.m_zoneGroups = values.zoneGroups;
}
