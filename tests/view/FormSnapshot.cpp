// Renders the setup form with a sample setup offscreen and saves it as a PNG:
//   form_snapshot docs/form.png
#include "CurrentSetup.h"
#include "OutputSink.h"
#include "PxcconfigView.h"
#include "pxcconfigDoc.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: form_snapshot <file.png>\n");
        return 2;
    }
    // The zero keeps a platform the caller has already set. This has to come before QApplication,
    // which loads the platform plugin as it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CPxcconfigDoc doc;
    doc.SetSplitterCount(4);
    doc.SetAudioClass(1);
    doc.SetZonePaging(0);
    const char* labels[] = {"Lobby",    "Offices", "Warehouse", "Yard",      "Canteen",
                            "Workshop", "Stores",  "Loading",   "All Floors"};
    for (int g = 0; g < kGroupCount; ++g) {
        doc.SetGroupLabel(labels[g], g);
        // Row g gets g % kComponentCount + 1 codes, so the rows differ in length, and the formula
        // keeps codes within 1 to 16: row 2, column 1 gets 8.
        for (int c = 0; c <= g % kComponentCount; ++c)
            doc.SetZoneCode(g, c, (g * 3 + c) % 16 + 1);
    }
    doc.SetZoneCode(8, 4, 71);
    SetCurrentSetup(&doc);
    CPxcconfigView view(doc);
    view.resize(view.FormSize());
    view.OnInitialUpdate();
    view.AppendOutput("Zone Controller was successfully programmed.");
    view.AppendOutput("Get Configuration Result: Received Status code: ZC_BAD_DATA.");
    view.show();
    const bool saved = view.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    // The setup is a local object, so the pointer to it is withdrawn before it goes.
    SetCurrentSetup(nullptr);
    return saved ? 0 : 1;
}
