#pragma once
// The Glasgow coma scale (code 3): eye, verbal and motor responses,
// totalled 3 to 15. TGLASGOW is the inpatient record's window; TGLASGOW1 the
// compact one of the record-template frames, whose rows are kept apart in
// PROTOCOLOSMEDICOS1 (no list, chart nor other reader sees them).
#include <QtCore/QString>

#include "nursing/JanelaEscala.h"

class QGroupBox;

class TGLASGOW : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TGLASGOW(QWidget* parent = nullptr);
    QGroupBox* rgAberturaOcular = nullptr;
    QGroupBox* rgMelhorRespostaVerbal = nullptr;
    QGroupBox* rgMelhorRespostaMotora = nullptr;
    // The option text of item 1 to 3 whose value is `valor`; empty when none matches.
    static QString TextoOpcao(int item, const QString& valor);

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};

class TGLASGOW1 : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TGLASGOW1(QWidget* parent = nullptr);
    QGroupBox* rgAberturaOcular = nullptr;
    QGroupBox* rgMelhorRespostaVerbal = nullptr;
    QGroupBox* rgMelhorRespostaMotora = nullptr;

protected:
    void calculaResultado(db::DataSet& ds) override;
    QWidget* focoInicial() const override;
    bool autorGuardaAlteracao() const override { return false; }
};
