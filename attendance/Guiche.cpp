/*
 * Lists reception desks in a grid, issues a queue ticket for the desk on the current row and
 * resets the desks' counters. The list, the check box filter, both ticket buttons and the reset
 * share one dataset, GUICHE, so its current row decides which desk gets the ticket and its
 * statement decides which desks a reset reaches. Both ticket buttons end in emite, which draws the
 * number through senhas::EmiteSenha, rereads the list and then fills and prints the ticket form.
 */
#include "attendance/Guiche.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <memory>

#include "attendance/PacSenha.h"
#include "attendance/Senhas.h"
#include "data/Acessos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Guiche.h"

namespace {

// The desk list's statement lines; the condition line stays empty for all desks.
const QStringList& guicheSql()
{
    // CheckBox1Click writes its condition at index 2, so the empty third line has to keep its
    // place.
    static const QStringList linhas = {QStringLiteral("SELECT INDICE, NOME, GUICHE, APELIDO, NUMERO"),
                                       QStringLiteral("FROM  GUICHE"), QString(), QStringLiteral("ORDER BY GUICHE")};
    return linhas;
}

QString guicheTexto(db::Query* ds, const char* campo) { return db::columnText(ds, campo, db::Trim::No); }

}  // namespace

TGuiche::TGuiche(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Guiche>())
{
    m_ui->setupUi(this);
    // The public pointers alias widgets that setupUi creates as children of the dialog, so they
    // are valid only after that call and must not be deleted.
    CheckDBGrid1 = m_ui->CheckDBGrid1;
    CheckBox1 = m_ui->CheckBox1;
    Painel = m_ui->Painel;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn3 = m_ui->BitBtn3;
    BitBtn4 = m_ui->BitBtn4;
    CheckDBGrid1->allowAppend = false;
    CheckDBGrid1->setColumns({{QStringLiteral("NOME"), QStringLiteral("Descrição"), 220},
                              {QStringLiteral("APELIDO"), QStringLiteral("Apelido"), 120},
                              {QStringLiteral("NUMERO"), QStringLiteral("Senha"), 60}});
    CheckDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (Dados()) CheckDBGrid1->setDataSource(DadosAtendimento()->xGUICHE);
    BitBtn4->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox1Click(); }));
    Painel->installEventFilter(this);
    imprimeSenha = [](TPacSenha& senha) {
        QString erro;
        if (!senha.imprime(&erro)) ui::error(QStringLiteral("Não foi possível imprimir a senha.\r") + erro);
    };
}

// Defined here because the header only forward-declares Ui::Guiche and TPacSenha, and unique_ptr
// needs the complete types to destroy them.
TGuiche::~TGuiche() = default;

void TGuiche::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt can send several show events to one dialog; the repeats do nothing while the list is
    // open.
    ui::guarded([this] { FormActivate(); })();
}

bool TGuiche::eventFilter(QObject* objeto, QEvent* evento)
{
    // A QFrame has no clicked signal, so the mouse release stands in for one. The event still goes
    // on to the base class.
    if (objeto == Painel && evento->type() == QEvent::MouseButtonRelease) ui::guarded([this] { PainelClick(); })();
    return QDialog::eventFilter(objeto, evento);
}

void TGuiche::FormActivate()
{
    db::DataSet* g = DadosAtendimento()->GUICHE;
    if (!g->active()) {
        // Only the number of lines is compared. A statement filtered by CheckBox1Click also has
        // four lines, so it survives a close and reopen.
        if (g->sql().size() != guicheSql().size()) g->setSql(guicheSql());
        g->open();
    }
}

void TGuiche::CheckBox1Click()
{
    db::DataSet* g = DadosAtendimento()->GUICHE;
    QStringList linhas = guicheSql();
    if (CheckBox1->isChecked()) linhas[2] = QStringLiteral("WHERE ATIVO = 'S'");
    g->close();
    g->setSql(linhas);
    g->open();
}

void TGuiche::PainelClick()
{
    BitBtn2->hide();
    BitBtn4->hide();
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!CheckBox1->isChecked()) {
        CheckBox1->setChecked(true);
        // setChecked does not emit clicked, so the filter has to be applied by hand.
        CheckBox1Click();
    }
}

void TGuiche::BitBtn1Click() { emite(false); }

void TGuiche::BitBtn3Click() { emite(true); }

void TGuiche::emite(bool prioridade)
{
    // A ticket is a new row of the desk's queue.
    ExigeDireito(this, "INCLUIR");
    db::DataSet* g = DadosAtendimento()->GUICHE;
    FormActivate();
    if (g->isEmpty()) {
        ui::warning(QStringLiteral("Selecione um guichê."));
        return;
    }
    // Read before the list is closed below, since locate needs it to return to the same desk.
    const int indice = g->fieldByName(QStringLiteral("INDICE"))->asInteger();
    // Blank or non-numeric text gives 0 here.
    const int codigoPac = guicheTexto(DadosPacientes()->Paciente, "CODIGOPAC").toInt();
    const QDateTime agora = QDateTime::currentDateTime();
    const senhas::SenhaEmitida emitida = senhas::EmiteSenha(*SGBD()->Fatura, indice, codigoPac, prioridade, agora);
    // The desk the clerk works at: the book's panel calls name it.
    Sessao().xGuiche = QString::number(emitida.guiche);
    // The grid shows the desk's new counter.
    g->close();
    g->open();
    // NOME is read from the current row further down, so the desk must be found again first.
    g->locate(QStringLiteral("INDICE"), {indice});

    if (!m_pacSenha) m_pacSenha = std::make_unique<TPacSenha>();
    DadosSenha dados;
    if (DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active()) dados.razaoSocial = guicheTexto(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
    dados.codigoPac = guicheTexto(DadosPacientes()->Paciente, "CODIGOPAC");
    dados.nomePaciente = guicheTexto(DadosPacientes()->Paciente, "A_NOME");
    dados.nomeGuiche = guicheTexto(g, "NOME");
    dados.senha = emitida.numero;
    dados.prioridade = prioridade;
    dados.impressao = agora;
    m_pacSenha->prepara(dados);
    // The number is already issued at this point; a failed print, or an empty imprimeSenha, does
    // not take it back.
    if (imprimeSenha) imprimeSenha(*m_pacSenha);
}

void TGuiche::BitBtn2Click()
{
    ExigeDireito(this, "ALTERAR");
    if (!ui::confirm(QStringLiteral("Você gostaria realmente ZERAR as senhas?"))) return;
    db::DataSet* g = DadosAtendimento()->GUICHE;
    FormActivate();
    g->first();
    // Walks just the rows the statement returned: with the ATIVO = 'S' condition set, other desks
    // keep their NUMERO. Each row is posted before moving on.
    while (!g->eof()) {
        g->edit();
        g->fieldByName(QStringLiteral("NUMERO"))->setValue(0);
        g->post();
        g->next();
    }
    g->first();
}
