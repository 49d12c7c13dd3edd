/*
 * Shows eleven buttons, one per pain value, each with a drawn face and a caption, and hands the
 * chosen value to a data row. A click stores the value in Selecao and accepts the dialog;
 * escolheDor runs the dialog and writes the value only after that acceptance. Captions, faces and
 * button names are all derived from the value, so the three stay in step.
 */
#include "nursing/EscalaDor.h"

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"

namespace escalador {
namespace {

// The index is the pain value itself; textoDor and the buttons both rely on it.
const char* const kTextos[] = {"0-Sem Dor",
                               "1-Dor Leve",
                               "2-Dor Leve",
                               "3 - Dor Moderada",
                               "4 - Dor Moderada",
                               "5 - Dor Severa",
                               "6 - Dor Severa",
                               "7 - Dor Muita Severa",
                               "8 - Dor Muita Severa",
                               "9 - Pior Dor Possivel",
                               "10 - Pior Dor Possivel"};

// A face for each pair of values: green and smiling at 0, red and crying at 10.
QPixmap face(int valor)
{
    // Integer division pairs each odd value with the next even one: 3 gives 4 / 2 = 2 and 4 gives
    // 5 / 2 = 2.
    const int grupo = valor == 0 ? 0 : (valor + 1) / 2;  // 0, 1-2, 3-4, 5-6, 7-8, 9-10
    static const QColor cores[] = {QColor(0x4C, 0xAF, 0x50), QColor(0x8B, 0xC3, 0x4A), QColor(0xFF, 0xEB, 0x3B),
                                   QColor(0xFF, 0x98, 0x00), QColor(0xF4, 0x43, 0x36), QColor(0xB7, 0x1C, 0x1C)};
    QPixmap p(36, 36);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1.5));
    g.setBrush(cores[grupo]);
    g.drawEllipse(QRectF(2, 2, 32, 32));
    g.setBrush(Qt::black);
    g.drawEllipse(QRectF(11, 12, 4, 4));
    g.drawEllipse(QRectF(21, 12, 4, 4));
    // The mouth bends from a smile (group 0) to a frown (group 5).
    const double curva = 8.0 - grupo * 3.2;
    // y grows downwards, so a positive `curva` pulls the middle of the mouth down. Group 0 has 8,
    // with the corners at 23 and the control point at 33, a smile; group 5 has -8, with the
    // corners at 27 and the control point at 17, a frown.
    QPainterPath boca;
    boca.moveTo(11, 25 - curva / 4);
    boca.quadTo(18, 25 + curva, 25, 25 - curva / 4);
    // Without this the black brush of the eyes would fill the open curve.
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::black, 2));
    g.drawPath(boca);
    // Tears, for 9 and 10 only.
    if (grupo == 5) {
        g.setPen(QPen(QColor(0x21, 0x96, 0xF3), 2));
        g.drawLine(QPointF(13, 18), QPointF(12, 23));
        g.drawLine(QPointF(23, 18), QPointF(24, 23));
    }
    return p;
}

}  // namespace
}  // namespace escalador

TEscalaDor::TEscalaDor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EscalaDor"));
    setWindowTitle(QStringLiteral("Escala de Dor"));
    auto* l = new QVBoxLayout(this);
    for (int v = 0; v <= 10; ++v) {
        auto* b = new QPushButton(QIcon(escalador::face(v)), QString::fromUtf8(escalador::kTextos[v]), this);
        // Names count from 1 while values count from 0; botao finds the button by this same rule.
        b->setObjectName(QStringLiteral("BitBtn%1").arg(v + 1));
        b->setProperty("tag", v);
        b->setIconSize(QSize(36, 36));
        b->setMinimumHeight(44);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
        // Push buttons in a dialog are auto-default, so Enter could press one and record a value
        // nobody chose.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, v] { BitBtn1Click(v); }));
        l->addWidget(b);
    }
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

QPushButton* TEscalaDor::botao(int valor) const
{
    return valor < 0 || valor > 10 ? nullptr : findChild<QPushButton*>(QStringLiteral("BitBtn%1").arg(valor + 1));
}

void TEscalaDor::BitBtn1Click(int valor)
{
    // Set before accept(), since the caller reads it as soon as exec() returns.
    Selecao = QString::number(valor);
    accept();
}

namespace escalas {

QString textoDor(int valor) { return valor < 0 || valor > 10 ? QString() : QString::fromUtf8(escalador::kTextos[valor]); }

bool escolheDor(TEscalaDor& dialogo, db::DataSet& linha, const QString& campo)
{
    // Leaves before Selecao is read, because a dialog used again still holds its earlier choice.
    if (dialogo.exec() != QDialog::Accepted) return false;
    // A row already being inserted or edited keeps its state. Posting is left to the caller.
    if (linha.state() == db::State::Browse) linha.edit();
    linha.fieldByName(campo)->setValue(dialogo.Selecao.toInt());
    return true;
}

}  // namespace escalas
