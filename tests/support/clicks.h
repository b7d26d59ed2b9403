#pragma once
// A person's clicks and the program's own message boxes, for tests that must see what the
// platform does between them (where the focus goes when a box closes, which window is in front):
//   - clic: a press and release of the left button delivered as the platform delivers one, to
//     the window that stands under that point of the screen;
//   - CajasReales: while it lives the program shows its real boxes (no DialogScript answers
//     them), and it answers each with such a click as it comes up, or as a given answer does it
//     (a key once the box has the keyboard), keeping their texts;
//   - esperar: waits, bounded generously, until a condition holds.

#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

inline void clic(QWidget* w, QPoint local = QPoint(-1, -1))
{
    if (local == QPoint(-1, -1)) local = w->rect().center();
    const QPoint global = w->mapToGlobal(local);
    QWindow* ventana = QGuiApplication::topLevelAt(global);
    // A window manager's frames may hide the window from that lookup: then its own window.
    if (!ventana) ventana = w->window()->windowHandle();
    ASSERT_NE(ventana, nullptr) << w->objectName().toStdString();
    QTest::mouseClick(ventana, Qt::LeftButton, {}, ventana->mapFromGlobal(global));
}

inline bool esperar(const std::function<bool()>& hecho, int ms = 30000)
{
    const QDeadlineTimer plazo(ms);
    while (!hecho() && !plazo.hasExpired()) QTest::qWait(20);
    return hecho();
}

// Clicks the button `respuesta` ("&Sí") of a box that has it, the one button of any other box.
class CajasReales {
public:
    explicit CajasReales(QString respuesta)
        : CajasReales([this](QMessageBox* caja) {
              pulsar(caja);
              return true;
          })
    {
        respuesta_ = std::move(respuesta);
    }
    // Each box is answered by `responder`, asked again and again while it returns false (the box
    // not ready for its answer yet); a box it never answers within a generous while fails the test
    // and is closed, so the test goes on.
    explicit CajasReales(std::function<bool(QMessageBox*)> responder)
        : responder_(std::move(responder)), antes_(&ui::handler())
    {
        ui::setHandler(nullptr);
        QObject::connect(&timer_, &QTimer::timeout, [this] { mirar(); });
        timer_.start(20);
    }
    ~CajasReales() { ui::setHandler(antes_); }
    CajasReales(const CajasReales&) = delete;
    CajasReales& operator=(const CajasReales&) = delete;
    // The texts of the boxes answered, joined by " | ".
    QString textos() const { return textos_.join(QStringLiteral(" | ")); }

private:
    void mirar()
    {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || caja == vista_ || !caja->isVisible()) return;
        if (caja != pendiente_) {
            pendiente_ = caja;
            plazo_ = QDeadlineTimer(60000);
        }
        // Kept before the answer: the answer may bring the next box before it returns.
        vista_ = caja;
        textos_ << caja->text();
        if (responder_(caja)) return;
        if (!plazo_.hasExpired()) {
            // Not ready for its answer yet: asked again on the next round.
            vista_ = nullptr;
            textos_.removeLast();
            return;
        }
        ADD_FAILURE() << "la caja quedó sin respuesta: " << caja->text().toStdString();
        caja->reject();
    }
    void pulsar(QMessageBox* caja)
    {
        QAbstractButton* boton = nullptr;
        const QList<QAbstractButton*> botones = caja->buttons();
        for (QAbstractButton* b : botones)
            if (botones.size() == 1 || b->text() == respuesta_) boton = b;
        if (!boton) {
            ADD_FAILURE() << "sin el botón " << respuesta_.toStdString() << ": " << caja->text().toStdString();
            caja->reject();
            return;
        }
        clic(boton);
    }

    QString respuesta_;
    std::function<bool(QMessageBox*)> responder_;
    ui::Handler* antes_;
    QTimer timer_;
    QPointer<QMessageBox> vista_;
    QPointer<QMessageBox> pendiente_;
    QDeadlineTimer plazo_;
    QStringList textos_;
};

}  // namespace testsupport
