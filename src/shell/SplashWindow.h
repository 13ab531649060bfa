#pragma once

#include <QPixmap>
#include <QWidget>

class QEvent;
class QObject;

// The picture shown while the main window is being created; gone after 750 ms or at the
// first key or mouse press, which it swallows.
class CSplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit CSplashWindow(QWidget* parent);
    ~CSplashWindow() override;

    // Loads the picture; false when it cannot be loaded.
    bool Create();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPixmap m_bitmap;
    int m_timerId = 0;
};

extern int g_splashEnabled;
extern CSplashWindow* g_splashWindow;

// The picture, relative to the program's data folder.
inline constexpr const char* kSplashPicture = "splash.png";
inline constexpr int kSplashMilliseconds = 750;

void SetSplashEnabled(bool enabled);
void ShowSplash(QWidget* parent);
// True, after hiding the splash, when a splash exists and the event is a key or mouse-button
// press; the caller drops the event then.
bool FilterSplashInput(QObject* receiver, QEvent* event);
void HideSplash();
