#pragma once
// "Atendimentos em Periodos de Revisão": the patient's earlier attendances of
// the insurer inside its revision period, listed before a new one is saved,
// with the return-visit sheet of the chosen one.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "platform/report/Document.h"

class QCheckBox;
class QPushButton;
class TFicha_Revisao;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TEscRevisao : public QDialog {
    Q_OBJECT
public:
    explicit TEscRevisao(QWidget* parent = nullptr);
    ~TEscRevisao() override;

    // The return-visit sheet of the chosen row ("Ficha de Revisão").
    void BitBtn1Click();

    // The list; its caller sets the statement and parameters before showing.
    db::Query* ArqRevisao = nullptr;
    // Who opened it: "CPS" (attendance window, patient of CPS1) or
    // "Marcacao" (patient of the current appointment).
    QString vemdaonde;
    ui::DBGrid* Grade = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Fechar = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // Who shows the sheet (unset: printer or preview by CheckBox1).
    std::function<void(const report::Document&, bool impressora)> mostra;

private:
    std::unique_ptr<TFicha_Revisao> m_ficha;
};
