#pragma once
// The bronchoaspiration risk (code 22): "Sem Risco" or eleven risk factors;
// the result is the number of factors present.
#include <QtCore/QList>

#include "nursing/JanelaEscala.h"

class QCheckBox;

class TAVALIABRONCO : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TAVALIABRONCO(QWidget* parent = nullptr);
    // DBCheckBox1 ("Sem Risco") to DBCheckBox12, OPCAO01 to OPCAO12.
    QList<QCheckBox*> caixas;
    // "Sem Risco" marked clears and locks the factors (the age stays as it is).
    void DBCheckBox1Click();
    // The patient's age, read when the window opens.
    int Idade = 0;

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void novaLinha(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    void antesDeAbrir() override;
    void entrouEmEdicao() override;
    void linhaMudou() override;

private:
    void travaFatores();
};
