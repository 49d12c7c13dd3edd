/*
 * Keeps the SOLUCOES table on one screen: the constructor builds a single dataset on the Fatura
 * connection and ties the grid, the navigation buttons and the edit buttons to it. The dataset is
 * opened when the widget is shown, not in the constructor, so the name search and the deletion
 * test active() before touching rows. State changes reach DataSourceStateChange through the data
 * source, and it sets the caption and the enabled buttons. The rights to include, alter and delete
 * are looked at twice, once to enable the button and again when it is clicked.
 */
#include "prescription/Cad_Solucoes.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Solucoes.h"

TCad_Solucoes::TCad_Solucoes(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Solucoes>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Solucoes = new db::DataSet(s.Fatura, s.TransFatura, this);
    Solucoes->setSql(QStringList{QStringLiteral("SELECT * FROM SOLUCOES"), QStringLiteral("ORDER BY INDICE")});
    registro::comandos(Solucoes, QStringLiteral("SOLUCOES"), QStringLiteral("INDICE"), {QStringLiteral("INDICE"), QStringLiteral("NOME")});
    // INDICE is drawn from the generator at post time and not at append, which is why the grid
    // keeps that column read-only while NOME can be typed.
    Solucoes->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_SOLUCOES"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Solucoes->addField(QStringLiteral("NOME"))->required = true;
    // The retaining commit stores the change at once and keeps the transaction usable. TransFatura
    // is shared, so anything else pending in it is stored as well.
    Solucoes->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Solucoes->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    m_fonte = new db::DataSource(Solucoes, this);
    m_ui->DBGrid1->setDataSource(m_fonte);
    m_ui->DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Código"), 70}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 400}});
    m_ui->DBGrid1->setEditable(true);
    m_ui->DBGrid1->setFieldReadOnly(QStringLiteral("INDICE"), true);
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { DataSourceStateChange(); });
    connect(m_ui->w_Nome, &QLineEdit::editingFinished, this, ui::guarded([this] { w_NomeExit(); }));
    // textEdited fires for typing but not for setText, so the handler does not call itself. Text
    // already in capitals is left alone, which keeps the cursor where it is.
    connect(m_ui->w_Nome, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) m_ui->w_Nome->setText(t.toUpper());
    });
    connect(m_ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { Solucoes->first(); }));
    connect(m_ui->Button2, &QPushButton::clicked, this, ui::guarded([this] { Solucoes->prior(); }));
    connect(m_ui->Button3, &QPushButton::clicked, this, ui::guarded([this] { Solucoes->next(); }));
    connect(m_ui->Button4, &QPushButton::clicked, this, ui::guarded([this] { Solucoes->last(); }));
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "INCLUIR");
                Solucoes->append();
            }));
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "ALTERAR");
                if (!Solucoes->isEmpty()) Solucoes->edit();
            }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireitoDeGravar(this, *Solucoes);
                Solucoes->post();
            }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { Solucoes->cancel(); }));
    // No state change has been signalled yet, so the caption and buttons get their first setting
    // here.
    DataSourceStateChange();
}

TCad_Solucoes::~TCad_Solucoes()
{
    // The data source is a child of this widget and outlives m_ui during destruction; a late
    // stateChanged would otherwise run the lambda on controls already gone.
    if (m_fonte) m_fonte->disconnect(this);
}

void TCad_Solucoes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        Solucoes->close();
        Solucoes->open();
        DataSourceStateChange();
    });
}

void TCad_Solucoes::w_NomeExit()
{
    const QString t = m_ui->w_Nome->text().trimmed();
    if (t.isEmpty() || !Solucoes->active()) return;
    // The search moves the dataset itself, so returning leaves the grid on the match. Rows come in
    // INDICE order: with 1 ACIDO, 2 GLICOSE 5% and 3 GLICOSE 10%, typing "gli" stops at 2. Without
    // a match it goes back to the first row.
    for (Solucoes->first(); !Solucoes->eof(); Solucoes->next())
        if (Solucoes->fieldByName(QStringLiteral("NOME"))->asString().startsWith(t, Qt::CaseInsensitive)) return;
    Solucoes->first();
}

void TCad_Solucoes::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!Solucoes->active() || Solucoes->isEmpty()) return;
    // The afterDelete handler commits straight away, so this question is the last chance to keep
    // the record.
    if (ui::confirm(QStringLiteral("Excluir Registro?"))) Solucoes->remove();
}

void TCad_Solucoes::DataSourceStateChange()
{
    const db::State st = Solucoes->state();
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    const bool nav = !editando;
    m_ui->Estado->setText(st == db::State::Insert ? QStringLiteral("Incluindo...")
                          : st == db::State::Edit ? QStringLiteral("Editando...")
                                                  : QStringLiteral("Navegando..."));
    const bool mestre = Sessao().UsuarioEmUso == QLatin1String("1");
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    const bool linha = acesso && acesso->active() && !acesso->isEmpty();
    // Without an open Acesso row, users other than "1" get no right at all. With ALTERAR "S" and
    // EXCLUIR "N", browsing enables Alterar and not Excluir; once editing starts both are off, and
    // Confirmar and NaoConfirmar are on.
    const auto direito = [&](const char* coluna) { return mestre || (linha && regra::tx(acesso, coluna) == QLatin1String("S")); };
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(nav);
    m_ui->Incluir->setEnabled(nav && direito("INCLUIR"));
    m_ui->Alterar->setEnabled(nav && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(nav && direito("EXCLUIR"));
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
}
