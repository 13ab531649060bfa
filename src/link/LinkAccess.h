#pragma once

class CControllerLink;

// The one link, owned by the application object; nullptr before start-up has created it
// and after shutdown has destroyed it.
CControllerLink* GetLink();
void SetLink(CControllerLink* link);
