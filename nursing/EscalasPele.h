#pragma once
// The skin scales: Braden, the risk of developing a pressure injury
// (code 8), and NIX, the condition of the skin in the perineal region
// (code 6).
#include "nursing/JanelaEscala.h"

class QGroupBox;

class TBRADEN : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TBRADEN(QWidget* parent = nullptr);
    QGroupBox* Atividade = nullptr;

protected:
    void declaraCampos(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};

class TNIX : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TNIX(QWidget* parent = nullptr);
    QGroupBox* Intensidade = nullptr;

protected:
    void declaraCampos(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};

namespace escalas {
// The columns a scale of PROTOCOLOSMEDICOS writes: key, code, attendance,
// patient, evaluation, moment, stamps, total and the given items.
QStringList colunasProtocolo(const QStringList& itens, bool avaliacao = true);
// The answer columns OPCAO01 .. OPCAOnn.
QStringList opcoes(int n);
// The sum of the answers, empty when any is empty.
QVariant somaOpcoes(db::Query& q, int n);
// The total read as an integer (empty: 0).
int totalLinha(db::Query& q);
}  // namespace escalas
