#pragma once
// The page "Descontos" of the treatment data window: a percentage taken off
// the current values of the treatment's lines, chosen by service type (and
// the materials and medicines lines on request).
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QLineEdit;
class QListWidget;

namespace containt {

// Takes `percentual` % off the value of every procedure line of the current
// treatment whose service type is in `tipos`, and off every mat/med line
// when `matMed`; all in one commit. The number of lines changed.
int AplicaDesconto(double percentual, const QSet<QChar>& tipos, bool matMed);

}  // namespace containt

class TFrDescontoTratamento : public QWidget {
public:
    explicit TFrDescontoTratamento(QWidget* parent = nullptr);

    QListWidget* CheckListBoxTipo = nullptr;
    QLineEdit* w_desconto = nullptr;

    // "Calcular": the discount, after checking the percentage.
    void Button1Click();
};
