#pragma once

#include "BoxRecorder.h"
#include "CurrentSetup.h"
#include "Installation.h"
#include "MessageBox.h"
#include "WizardStaging.h"
#include "pxcconfigDoc.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A current setup, scripted message boxes and the wizard's staging area at its start values.
class DialogsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_wizardStaged = 0;
        g_newSetupFolder.clear();
        g_newSetupName.clear();
        g_newAudioClass = 1;
        g_newSplitterCount = 1;
        g_newZonePaging = 0;
        g_newBgMusic.fill(0);
        // A question the test did not answer is a fault of the test.
        boxRecorder.SetAnswer([](const BoxRequest& request) {
            if (request.buttons != BoxButtons::Ok)
                ADD_FAILURE() << "unanswered box: " << request.text;
            return request.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
        });
        // A setup with a file, so that the wizard's suggested name can be taken as it is.
        setup.SetPathName("/sites/site.pxc", false);
        setup.SetPathChangedHook([this](const std::string& path, bool addToRecent) {
            pathChanges.emplace_back(path, addToRecent);
        });
        setup.AddView([this] { ++viewUpdates; });
        SetCurrentSetup(&setup);
    }

    void TearDown() override {
        SetCurrentSetup(nullptr);
        QApplication::processEvents();
    }

    // The one widget of type W under root with the accessible name.
    template <typename W> static W* Find(QWidget* root, const QString& name) {
        W* found = nullptr;
        for (W* widget : root->findChildren<W*>()) {
            if (widget->accessibleName() == name) {
                EXPECT_EQ(found, nullptr) << "two widgets named " << name.toStdString();
                found = widget;
            }
        }
        EXPECT_NE(found, nullptr) << "no widget named " << name.toStdString();
        return found;
    }

    // The next widget the Tab key reaches from widget.
    static QWidget* NextTabStop(QWidget* widget) {
        for (QWidget* next = widget->nextInFocusChain(); next && next != widget;
             next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                next->isVisibleTo(widget->window()))
                return next;
        }
        return nullptr;
    }

    static void LoseFocus(QWidget* widget, Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusOut, reason);
        QApplication::sendEvent(widget, &event);
    }

    static void PressKey(QWidget* widget, Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    void SetSystem(int audioClass, int splitters) {
        setup.SetAudioClass(audioClass);
        setup.SetSplitterCount(splitters);
        setup.SetModifiedFlag(false);
    }

    std::vector<std::int32_t> BgMusic() const {
        std::vector<std::int32_t> flags;
        for (int zone = 0; zone < kZoneCount; ++zone)
            flags.push_back(setup.GetBgMusicZone(zone));
        return flags;
    }

    CPxcconfigDoc setup;
    std::vector<BoxRequest> Boxes() const { return boxRecorder.Boxes(); }
    CBoxRecorder boxRecorder;
    std::vector<std::pair<std::string, bool>> pathChanges;
    int viewUpdates = 0;
};
