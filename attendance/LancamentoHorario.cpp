/*
 * Turns one pending row of DadosInternacao()->Inter3 into the charge for a time range, as a single
 * quantity or as one row per day. LancaProcedimentoPorHorario puts the row into insert or edit and
 * opens TInsInter3; its Ok checks the professional, writes the widgets to the row and calls
 * LancaPorHorario, which reads the range back from the row, has PlanejaHorario work it out and
 * posts. The dataset is the state they share, so dates and charge type must be on the row before
 * LancaPorHorario runs.
 */
#include "attendance/LancamentoHorario.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/Dados.h"
#include "data/DadosInternacao.h"
#include "data/PrecoMatMed.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"

namespace containt {

// Works on its arguments alone and touches no dataset. An invalid date, or an end that gives no
// whole hour after the start, returns the empty plan; the caller then leaves the quantity alone
// and still posts the row.
PlanoHorario PlanejaHorario(const QDateTime& inicio, const QDateTime& fim, bool porDia, int tipoCob)
{
    PlanoHorario plano;
    if (!inicio.isValid() || !fim.isValid()) return plano;
    const int h = core::HorasDecorridas(inicio, fim);
    if (h <= 0) return plano;
    if (porDia) {
        // The start day counts too, hence the inclusive loop: 50 hours give d = 2 and three dates,
        // 20 hours give d = 0 and the start date alone. The limit is on d, not on the rows: 743
        // hours give d = 30 and 31 rows, 744 give d = 31 and are refused.
        const int d = h / 24;
        if (d > 30) {
            plano.recusado = true;
            return plano;
        }
        for (int k = 0; k <= d; ++k) plano.dias.append(inicio.date().addDays(k));
        return plano;
    }
    if (tipoCob == 0) return plano;
    // Integer division drops the unfinished period: 20 hours make 20 for type 1, 3 for type 2, 1
    // for type 3 and 0 for the daily types.
    switch (tipoCob) {
    case 1: plano.quantidade = h; break;
    case 2: plano.quantidade = h / 6; break;
    case 3: plano.quantidade = h / 12; break;
    default: plano.quantidade = h / 24; break;
    }
    return plano;
}

// Expects Inter3 on a row in insert or edit with the range and TIPOCOB already written. Both
// refusals come before any write, so the row stays as typed for the user to correct.
bool LancaPorHorario(bool porDia, const QVariant& medico)
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    const QDateTime inicio = regra::nulo(linhas, "DATAINICIO") ? QDateTime() : regra::data(linhas, "DATAINICIO");
    const QDateTime fim = regra::nulo(linhas, "DATAFIM") ? QDateTime() : regra::data(linhas, "DATAFIM");
    // An empty end would post a line that covers nothing: it is asked for.
    if (!fim.isValid()) {
        ui::warning(QStringLiteral("Informe a data/hora final do intervalo."));
        return false;
    }
    const int tipo = regra::nulo(linhas, "TIPOCOB") ? 0 : regra::inteiro(linhas, "TIPOCOB");
    const PlanoHorario plano = PlanejaHorario(inicio, fim, porDia, tipo);
    if (plano.recusado) {
        ui::warning(QStringLiteral("Intervalo Máximo é 30 dias"));
        return false;
    }
    // Read before the posts, because append() moves to a new row where the first row's code is out
    // of reach.
    const QString codigo = regra::tx(linhas, "CODIGOAMB");
    db::TransactionUnit juntos(SGBD()->TransFatura);
    try {
        // The pending row takes the first day itself, so the loop below starts at 1. A date joined
        // to an invalid QTime becomes midnight of that day.
        if (!plano.dias.isEmpty()) {
            regra::poe(linhas, "A_DATA", QDateTime(plano.dias.first(), QTime()));
            regra::poe(linhas, "QUANTIDADE", 1);
            regra::poe(linhas, "A_MEDICOS", medico);
        } else if (plano.quantidade) {
            regra::poe(linhas, "QUANTIDADE", *plano.quantidade);
            regra::poe(linhas, "A_MEDICOS", medico);
        }
        linhas->post();
        for (int k = 1; k < plano.dias.size(); ++k) {
            linhas->append();
            // Further rows get the code, their own date, quantity 1 and the professional; the
            // range and charge type are written to the first row only.
            regra::poe(linhas, "CODIGOAMB", codigo);
            regra::poe(linhas, "A_DATA", QDateTime(plano.dias.at(k), QTime()));
            regra::poe(linhas, "QUANTIDADE", 1);
            regra::poe(linhas, "A_MEDICOS", medico);
            linhas->post();
        }
    } catch (...) {
        // The further lines are all or nothing; the first one stays pending.
        if (linhas->state() == db::State::Insert && plano.dias.size() > 1) linhas->cancel();
        throw;
    }
    juntos.store();
    return true;
}

}  // namespace containt

// Builds the widgets without reading the dataset. They are not bound to fields: dates and charge
// type reach the row only through escreveLinha, and the code only through the handler at the end.
TInsInter3::TInsInter3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InsInter3"));
    setWindowTitle(QStringLiteral("Lançamento por Horário"));
    auto* raiz = new QVBoxLayout(this);

    auto* intervalo = new QGroupBox(QStringLiteral(" Intervalo de Data/Hora "), this);
    auto* fi = new QFormLayout(intervalo);
    w_DataInicio = new QDateTimeEdit(intervalo);
    w_DataInicio->setObjectName(QStringLiteral("w_DataInicio"));
    w_DataInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    w_DataFim = new QDateTimeEdit(intervalo);
    w_DataFim->setObjectName(QStringLiteral("w_DataFim"));
    w_DataFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    fi->addRow(QStringLiteral("Inicio"), w_DataInicio);
    fi->addRow(QStringLiteral("Final"), w_DataFim);
    raiz->addWidget(intervalo);

    auto* item = new QGroupBox(QStringLiteral(" Item da Conta "), this);
    auto* fItem = new QFormLayout(item);
    auto* linhaProc = new QHBoxLayout;
    w_Procedimento = new QLineEdit(item);
    w_Procedimento->setObjectName(QStringLiteral("w_Procedimento"));
    w_NomeProc = new QLabel(item);
    linhaProc->addWidget(w_Procedimento);
    linhaProc->addWidget(w_NomeProc, 1);
    fItem->addRow(QStringLiteral("Procedimento"), linhaProc);
    w_Valor = new QLabel(item);
    w_Valor->setObjectName(QStringLiteral("w_Valor"));
    fItem->addRow(QStringLiteral("Valor"), w_Valor);
    w_TipoCob = new QComboBox(item);
    w_TipoCob->setObjectName(QStringLiteral("w_TipoCob"));
    // Each item's data is the TIPOCOB code that PlanejaHorario switches on, the blank item's 0
    // standing for a null field. Selection goes by findData, so the data must not change even if
    // the order does.
    w_TipoCob->addItem(QString(), 0);
    w_TipoCob->addItem(QStringLiteral("Hora"), 1);
    w_TipoCob->addItem(QStringLiteral("6 Horas"), 2);
    w_TipoCob->addItem(QStringLiteral("12 Horas"), 3);
    w_TipoCob->addItem(QStringLiteral("Diario"), 4);
    fItem->addRow(QStringLiteral("Tipo Cobrança "), w_TipoCob);
    PorDia = new QCheckBox(QStringLiteral("Lançamento Por dia"), item);
    PorDia->setObjectName(QStringLiteral("PorDia"));
    PorDia->setChecked(true);
    fItem->addRow(PorDia);
    raiz->addWidget(item);

    auto* prof = new QGroupBox(QStringLiteral("  Profissional  que vai receber pelos Exames/Procedimentos Importados "), this);
    auto* fProf = new QHBoxLayout(prof);
    fProf->addWidget(new QLabel(QStringLiteral("Código"), prof));
    w_Profissional = new QLineEdit(prof);
    w_Profissional->setObjectName(QStringLiteral("w_Profissional"));
    w_NomeProf = new QLabel(prof);
    fProf->addWidget(w_Profissional);
    fProf->addWidget(w_NomeProf, 1);
    raiz->addWidget(prof);

    auto* botoes = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("HorarioOk"));
    auto* cancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancela->setObjectName(QStringLiteral("HorarioCancela"));
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    raiz->addLayout(botoes);

    connect(ok, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(cancela, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn2Click(); }); });
    // Checking "per day" makes the charge daily.
    connect(PorDia, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) w_TipoCob->setCurrentIndex(w_TipoCob->findData(4));
    });
    connect(w_Profissional, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { ConfereProfissional(); }); });
    // The code prices the line as soon as it is written.
    connect(w_Procedimento, &QLineEdit::editingFinished, this, [this] {
        ui::runGuarded([this] {
            db::DataSet* linhas = DadosInternacao()->Inter3;
            // editingFinished also fires when the field is merely left, so an unchanged code is
            // not written and priced again.
            if (w_Procedimento->text().trimmed() == regra::tx(linhas, "CODIGOAMB").trimmed()) return;
            if (linhas->state() == db::State::Browse) linhas->edit();
            regra::poe(linhas, "CODIGOAMB", w_Procedimento->text().trimmed());
            mostraLinha();
        });
    });
}

// A null start shows the present moment and a null end shows the start, which makes an untouched
// range zero hours long. A charge type not in the list falls back to the blank item.
void TInsInter3::mostraLinha()
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    const QDateTime agora = QDateTime::currentDateTime();
    w_DataInicio->setDateTime(regra::nulo(linhas, "DATAINICIO") ? agora : regra::data(linhas, "DATAINICIO"));
    w_DataFim->setDateTime(regra::nulo(linhas, "DATAFIM") ? w_DataInicio->dateTime() : regra::data(linhas, "DATAFIM"));
    w_Procedimento->setText(regra::tx(linhas, "CODIGOAMB").trimmed());
    w_NomeProc->setText(regra::tx(linhas, "A_NOME"));
    w_Valor->setText(QString::number(regra::num(linhas, "VALOR"), 'f', 2));
    const int tipo = regra::nulo(linhas, "TIPOCOB") ? 0 : regra::inteiro(linhas, "TIPOCOB");
    w_TipoCob->setCurrentIndex(qMax(0, w_TipoCob->findData(tipo)));
}

// Writes both dates even when untouched, so defaults that mostraLinha only displayed become field
// values. The blank charge type goes in as null.
void TInsInter3::escreveLinha()
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (linhas->state() == db::State::Browse) linhas->edit();
    regra::poe(linhas, "DATAINICIO", w_DataInicio->dateTime());
    regra::poe(linhas, "DATAFIM", w_DataFim->dateTime());
    const int tipo = w_TipoCob->currentData().toInt();
    regra::poe(linhas, "TIPOCOB", tipo == 0 ? QVariant() : QVariant(tipo));
}

// Checking a box that is already checked emits no toggled signal, so the charge type just read
// from the row stands.
int TInsInter3::ShowModalLinha()
{
    mostraLinha();
    PorDia->setChecked(true);
    w_Profissional->setFocus();
    return exec();
}

// Runs when the field is left and again on Ok. An empty code passes, and BitBtn1Click then keeps
// the professional already on the row.
bool TInsInter3::ConfereProfissional()
{
    const QString codigo = w_Profissional->text().trimmed();
    if (codigo.isEmpty()) {
        w_NomeProf->clear();
        return true;
    }
    bool numero = false;
    const qlonglong n = codigo.toLongLong(&numero);
    ComandoPreparado& busca = PrecificacaoMatMed().cmd(QStringLiteral("SELECT A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :M"));
    // Text that is not a number is refused without running the query. An unknown code is erased,
    // while an inactive one, below, stays in the field.
    if (!numero || !busca.abre({{"M", n}})) {
        ui::error(QStringLiteral("Profissional não Cadastrado"));
        w_NomeProf->clear();
        w_Profissional->clear();
        w_Profissional->setFocus();
        return false;
    }
    const QString nome = busca.texto(QStringLiteral("A_NOME")).trimmed();
    if (busca.texto(QStringLiteral("ATIVO")).trimmed() == QLatin1String("N")) {
        ui::error(QStringLiteral("Profissional nº ") + codigo + QStringLiteral("-") + nome + QStringLiteral("\rencontra-se Inativo"));
        w_NomeProf->clear();
        w_Profissional->setFocus();
        return false;
    }
    w_NomeProf->setText(nome);
    return true;
}

// The order counts: the professional is checked before anything is written, and the widgets go to
// the row before the plan reads it. A refusal at either end leaves the window open.
void TInsInter3::BitBtn1Click()
{
    if (!ConfereProfissional()) return;
    escreveLinha();
    const QString codigo = w_Profissional->text().trimmed();
    const QVariant medico = codigo.isEmpty() ? regra::campo(DadosInternacao()->Inter3, "A_MEDICOS")->value() : QVariant(codigo.toLongLong());
    if (!containt::LancaPorHorario(PorDia->isChecked(), medico)) return;
    accept();
}

void TInsInter3::BitBtn2Click()
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (linhas->state() != db::State::Browse) linhas->cancel();
    reject();
}

// With `novo` false and no rows there is nothing to edit, so no window opens. After Cancelar the
// dataset is already in Browse, and the last check does nothing.
void LancaProcedimentoPorHorario(QWidget* dono, bool novo)
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active()) linhas->open();
    if (novo) {
        linhas->append();
        regra::poe(linhas, "DATAINICIO", QDateTime::currentDateTime());
    } else {
        if (linhas->isEmpty()) return;
        linhas->edit();
    }
    auto* janela = ui::dialogoProprio<TInsInter3>(dono);
    janela->ShowModalLinha();
    // A window closed by its frame leaves no line half-typed.
    if (janela->result() != QDialog::Accepted && linhas->state() != db::State::Browse) linhas->cancel();
}
