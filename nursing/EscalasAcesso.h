#pragma once
// The venous-access risks: phlebitis of a peripheral catheter (code 20) and
// the infection risk of invasive devices (code 21). The phlebitis assessment
// starts from the newest infection-risk assessment of the attendance.
#include <QtCore/QList>

#include "nursing/JanelaEscala.h"

class QCheckBox;
class QGroupBox;

class TAVALIAFLEBITE : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TAVALIAFLEBITE(QWidget* parent = nullptr);
    QGroupBox* DBRadioGroup1 = nullptr;
    // DBCheckBox2 to DBCheckBox10 (OPCAO02 to OPCAO10).
    QList<QCheckBox*> caixas;
    int Idade = 0;
    // "Não se Aplica" clears every item, the age included.
    void DBRadioGroup1Click();

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void novaLinha(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    void antesDeAbrir() override;
    void linhaMudou() override;
    void entrouEmEdicao() override;
};

class TAVALIAINFECCAO : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TAVALIAINFECCAO(QWidget* parent = nullptr);
    QCheckBox* DBCheckBox5 = nullptr;
    QList<QCheckBox*> dispositivos;
    void DBCheckBox5Click();

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void novaLinha(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    void linhaMudou() override;
    void entrouEmEdicao() override;
};
