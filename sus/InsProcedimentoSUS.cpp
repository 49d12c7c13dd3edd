/*
 * Collects one procedure with its competence, quantity and professionals, and turns them into
 * lines of the shared account dataset CPS2. Competence, code and CPF are checked as the user
 * leaves them, while the lookups fill the fields from the database. The state that decides the
 * lines is m_profissionais: escolheProfissional puts a code into a slot, ConfirmarClick adds a
 * line for each slot above 0, and limpa sets the slots back to 0. The slot index ties together the
 * widgets in m_campos, that code and the degree in insSusGrau, so all three must keep the same
 * order.
 */
#include "sus/InsProcedimentoSUS.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/RegrasPaciente.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_InsProcedimentoSUS.h"

namespace {

// The degree of participation of each slot, in slot order.
const char* const insSusGrau[] = {"1", "2", "3", "6"};

// Drops the separators of a masked text, so "03/2024" gives "032024" and callers can cut by
// position.
QString insSusDigitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

}  // namespace

TInsProcedimentoSUS::TInsProcedimentoSUS(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::InsProcedimentoSUS>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("TInsProcedimentoSUS"));
    w_Competencia = m_ui->w_Competencia;
    w_Quantidade = m_ui->w_Quantidade;
    w_Codigo = m_ui->w_Codigo;
    BtConfirmar = m_ui->BtConfirmar;
    BtFechar = m_ui->BtFechar;
    m_campos = {{{m_ui->BtProfissional1, m_ui->w_CPF1, m_ui->w_CBO1, m_ui->BtCBO1, m_ui->w_CNES1, m_ui->w_TipoDoc1, m_ui->w_Documento1, m_ui->w_Nome1},
                 {m_ui->BtProfissional2, m_ui->w_CPF2, m_ui->w_CBO2, m_ui->BtCBO2, m_ui->w_CNES2, m_ui->w_TipoDoc2, m_ui->w_Documento2, m_ui->w_Nome2},
                 {m_ui->BtProfissional3, m_ui->w_CPF3, m_ui->w_CBO3, m_ui->BtCBO3, m_ui->w_CNES3, m_ui->w_TipoDoc3, m_ui->w_Documento3, m_ui->w_Nome3},
                 {m_ui->BtProfissional4, m_ui->w_CPF4, m_ui->w_CBO4, m_ui->BtCBO4, m_ui->w_CNES4, m_ui->w_TipoDoc4, m_ui->w_Documento4, m_ui->w_Nome4}}};
    // Without the shared data module or a valid title colour the panel keeps the palette of the
    // form.
    if (TDados* d = Dados(); d && d->CorTitulo.isValid()) {
        QPalette p = m_ui->PanelCompetencia->palette();
        p.setColor(QPalette::Window, d->CorTitulo);
        m_ui->PanelCompetencia->setPalette(p);
    }
    // A refused competence, code or card keeps the focus in its field.
    connect(w_Competencia, &QLineEdit::editingFinished, this, [this] {
        ui::runGuarded([this] {
            if (!w_CompetenciaExit()) w_Competencia->setFocus();
        });
    });
    connect(w_Codigo, &QLineEdit::editingFinished, this, [this] {
        ui::runGuarded([this] {
            if (!w_CodigoExit()) w_Codigo->setFocus();
        });
    });
    connect(m_ui->BuscaCodPrincipal, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BuscaCodPrincipalClick(); }); });
    // The lambdas capture v by value, so each keeps its own slot; a reference would outlive the
    // loop variable.
    for (int v = 0; v < Vagas; ++v) {
        const Campos& c = m_campos[size_t(v)];
        connect(c.profissional, &QPushButton::clicked, this, [this, v] { ui::runGuarded([this, v] { ProfissionalClick(v); }); });
        connect(c.botaoCbo, &QPushButton::clicked, this, [this, v] { ui::runGuarded([this, v] { CBOClick(v); }); });
        connect(c.cpf, &QLineEdit::editingFinished, this, [this, v] {
            ui::runGuarded([this, v] {
                if (!CPFExit(v)) m_campos[size_t(v)].cpf->setFocus();
            });
        });
        c.cpf->installEventFilter(this);
    }
    connect(BtConfirmar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ConfirmarClick(); }); });
    connect(BtFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only declares Ui::InsProcedimentoSUS, and unique_ptr needs the
// complete type to delete it.
TInsProcedimentoSUS::~TInsProcedimentoSUS() = default;

void TInsProcedimentoSUS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    w_Competencia->setFocus();
}

// F1 in a slot's CPF field opens the same lookup as the slot's button. Returning true consumes the
// key, so the line edit does not handle it as well.
bool TInsProcedimentoSUS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
        for (int v = 0; v < Vagas; ++v)
            if (o == m_campos[size_t(v)].cpf) {
                ui::runGuarded([this, v] { ProfissionalClick(v); });
                return true;
            }
    return QDialog::eventFilter(o, e);
}

QString TInsProcedimentoSUS::nomeProcedimento() const { return m_ui->w_NomeProcedimento->text(); }

// Compares as text: "03/2024" is cut into month "03" and year "2024". The month needs its leading
// zero, since "3/2024" becomes "32024" and month "32" is refused. An empty field fails at the
// month.
bool TInsProcedimentoSUS::w_CompetenciaExit()
{
    const QString c = insSusDigitos(w_Competencia->text());
    const QString mes = c.left(2), ano = c.mid(2, 4);
    if (mes < QLatin1String("01") || mes > QLatin1String("12")) {
        ui::information(QStringLiteral("Permitido para o mês apenas de 01 até 12"));
        return false;
    }
    if (ano < QLatin1String("2012") || ano > QLatin1String("2050")) {
        ui::information(QStringLiteral("Permitido para o ano de 2012 até 2050"));
        return false;
    }
    return true;
}

// Splits the digits into a group of two and a code of eight: "0401010012" looks for group "04" and
// code "01010012". Moves the shared Convenio dataset to the insurer of the current attendance,
// because that row names the two price tables to search. A refusal leaves the code and the name as
// they were.
bool TInsProcedimentoSUS::w_CodigoExit()
{
    const QString digitos = insSusDigitos(w_Codigo->text());
    // The tables of the current attendance's insurer.
    db::Query* cv = DadosConvenios()->Convenio;
    db::Query* cab = DadosAtendimento()->CPS1;
    if (!cv->active()) cv->open();
    if (cab->active() && !cab->isEmpty()) cv->locate(QStringLiteral("CONVENIO"), {regra::campo(cab, "CONVENIO")->value()});
    db::Query q;
    NaPrincipal(q);
    // A service counts when it is in either table of the insurer, and a null ATIVO means active.
    // With several matches the first by name is used.
    q.setSql(QStringLiteral("SELECT FIRST 15 A_CODAMB, GRUPOSUS, A_NOME FROM SERVICOS WHERE A_CODAMB = :COD AND GRUPOSUS = :GRUPO "
                            "AND (TABELA = :TABHON OR TABELA = :TABTAXA) AND (ATIVO IS NULL OR ATIVO <> 'N') ORDER BY A_NOME"));
    q.setParam(QStringLiteral("COD"), digitos.mid(2, 8));
    q.setParam(QStringLiteral("GRUPO"), digitos.left(2));
    q.setParam(QStringLiteral("TABHON"), regra::inteiro(cv, "TABHON"));
    q.setParam(QStringLiteral("TABTAXA"), regra::inteiro(cv, "TABTAXA"));
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Procedimento Inativo/Inexistente."));
        return false;
    }
    w_Codigo->setText(regra::tx(&q, "GRUPOSUS").trimmed() + regra::tx(&q, "A_CODAMB").trimmed());
    m_ui->w_NomeProcedimento->setText(regra::tx(&q, "A_NOME").trimmed());
    return true;
}

// A cancelled lookup changes nothing. setText does not emit editingFinished, so w_CodigoExit does
// not run at this point.
void TInsProcedimentoSUS::BuscaCodPrincipalClick()
{
    TConsultaProc* p = ConsultaProc();
    if (p->ShowModalParts() != TConsultaProc::Escolheu) return;
    w_Codigo->setText(p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed());
    m_ui->w_NomeProcedimento->setText(p->Query1 && p->Query1->active() ? regra::tx(p->Query1, "A_NOME").trimmed() : QString());
}

void TInsProcedimentoSUS::ProfissionalClick(int vaga)
{
    TConsulta* c = Consulta();
    if (c->ShowMedicos() != TConsulta::Escolheu) return;
    escolheProfissional(vaga, c->A_Medicos());
}

// Fills the slot from the professional's record. Every refusal returns before the first change, so
// a slot already filled keeps its earlier professional. The LEFT JOIN keeps a professional without
// a specialty, whose CBO is then blank.
void TInsProcedimentoSUS::escolheProfissional(int vaga, int codigo)
{
    if (codigo <= 0 || vaga < 0 || vaga >= Vagas) return;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT M.A_MEDICOS, M.A_NOME, M.A_CPF, M.SUS, M.CNES, E.CBOSUS FROM MEDICOS M "
                            "LEFT JOIN ESPECIALIDADE E ON (E.CODESP = M.ESPECIAL) WHERE M.A_MEDICOS = :MEDICO"));
    q.setParam(QStringLiteral("MEDICO"), codigo);
    q.open();
    // Only a professional with a health card number can sign a public-system line.
    if (q.isEmpty() || regra::tx(&q, "SUS").trimmed().isEmpty()) return;
    const Campos& c = m_campos[size_t(vaga)];
    c.cpf->setText(regra::tx(&q, "A_CPF").trimmed());
    c.cbo->setText(regra::tx(&q, "CBOSUS").trimmed());
    c.cnes->setText(regra::tx(&q, "CNES").trimmed());
    c.documento->setText(regra::tx(&q, "CNES").trimmed());
    c.nome->setText(regra::tx(&q, "A_NOME").trimmed());
    // This code, not the texts above, is what ConfirmarClick stores; a slot with only typed texts
    // adds no line.
    m_profissionais[size_t(vaga)] = regra::inteiro(&q, "A_MEDICOS");
}

void TInsProcedimentoSUS::CBOClick(int vaga)
{
    TConsulta* c = Consulta();
    if (c->ShowCBOSUS() != TConsulta::Escolheu) return;
    const int cbo = c->inteiro(QStringLiteral("CBOSUS"));
    if (cbo > 0) m_campos[size_t(vaga)].cbo->setText(QString::number(cbo));
}

bool TInsProcedimentoSUS::CPFExit(int vaga)
{
    const QString texto = m_campos[size_t(vaga)].cpf->text().trimmed();
    // A CPF with its dots and dash has 14 characters and a health card number has 15 digits, so
    // the length tells which was typed. Shorter texts, the empty one included, pass without a
    // check.
    if (texto.size() > 14 && !validaMatricaSUS(texto)) {
        ui::warning(QStringLiteral("ATENÇÃO!Número do Cartão de Saúde Invalido"));
        return false;
    }
    return true;
}

void TInsProcedimentoSUS::ConfirmarClick()
{
    const QString digitos = insSusDigitos(w_Codigo->text());
    const QString grupo = digitos.left(2), codigo = digitos.mid(2, 8);
    const QString competencia = insSusDigitos(w_Competencia->text());
    const int quantidade = w_Quantidade->text().trimmed().toInt();
    db::DataSet* linhas = DadosConta()->CPS2;
    // The lines of the professionals are stored together or not at all; a
    // refusal is shown and leaves the account as it was.
    struct Fecha {
        TInsProcedimentoSUS* d;
        // Runs on every way out: no professional chosen, lines stored, or an exception passing
        // through. The entries are therefore cleared and the dialog accepted after a failure too.
        // As a destructor it must not let an exception out, which would end the program.
        ~Fecha()
        {
            d->limpa();
            d->accept();
        }
    } fecha{this};
    bool algum = false;
    for (int v = 0; v < Vagas; ++v) algum = algum || m_profissionais[size_t(v)] > 0;
    if (!algum) return;
    if (!linhas->active()) linhas->open();
    try {
        // Declared inside the try, so its destructor has already run when the handler below
        // reopens the dataset.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        for (int v = 0; v < Vagas; ++v) {
            if (m_profissionais[size_t(v)] <= 0) continue;
            linhas->append();
            regra::poe(linhas, "GRUPOSUS", grupo);
            regra::poe(linhas, "CODIGOAMB", codigo);
            regra::poe(linhas, "GRUPOSUS1", grupo);
            regra::poe(linhas, "CODIGOAMB1", codigo);
            regra::poe(linhas, "QUANTIDADE", quantidade);
            regra::poe(linhas, "AIH_APRES", competencia);
            regra::poe(linhas, "A_MEDICOS", m_profissionais[size_t(v)]);
            // The degree follows the slot, not the count of lines: with only the first and last
            // slots filled, the two lines get "1" and "6".
            regra::poe(linhas, "GRAUPARTICIPACAO", QString::fromLatin1(insSusGrau[v]));
            linhas->post();
        }
        // Reached only after the last line is posted; an exception from any earlier line skips it.
        unidade.store();
    } catch (...) {
        try {
            // A line still being inserted is cancelled before the close; opening again reads the
            // rows afresh, so the shared dataset does not go on showing lines of the failed unit.
            if (linhas->state() != db::State::Browse) linhas->cancel();
            linhas->close();
            linhas->open();
        } catch (...) {
            // A failure while reopening is only logged, so that the first error is the one that
            // reaches the caller.
            os::logSwallowed("TInsProcedimentoSUS::ConfirmarClick");
        }
        // Must stay outside the inner handler, where it would rethrow the reopening error instead.
        throw;
    }
}

// Prepares the dialog for its next use. The competence and the document types stay, and the
// quantity goes back to "1". Zeroing m_profissionais matters most: a code left there would add a
// line for the earlier professional at the next confirmation.
void TInsProcedimentoSUS::limpa()
{
    w_Quantidade->setText(QStringLiteral("1"));
    w_Codigo->clear();
    m_ui->w_NomeProcedimento->clear();
    for (int v = 0; v < Vagas; ++v) {
        const Campos& c = m_campos[size_t(v)];
        for (QLineEdit* e : {c.cpf, c.cbo, c.cnes, c.documento, c.nome}) e->clear();
        m_profissionais[size_t(v)] = 0;
    }
}
