/*
 * Keeps a list of prescription models in an editable grid, with buttons to move, insert, change,
 * delete, confirm and cancel. One dataset feeds the grid, and its SQL is held as separate lines so
 * that the professional filter and the sort can each be swapped without touching the other.
 * Changing either one closes and reopens the dataset. State changes of the dataset come back
 * through the data source and decide which buttons are enabled, together with the user's rights.
 */
#include "prescription/Cad_PrescricaoPadrao.h"

#include <QtCore/QDateTime>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_PrescricaoPadrao.h"

// The order matters: the dataset must exist before the data source, the data source before the
// grid is bound to it, and the closing button refresh reads the dataset's state. The dataset isn't
// opened here but when the widget is shown.
TCad_PrescricaoPadrao::TCad_PrescricaoPadrao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_PrescricaoPadrao>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Modelo = new db::DataSet(s.Fatura, s.TransFatura, this);
    Modelo->setSql(QStringList{QStringLiteral("SELECT * "), QStringLiteral("FROM PRESCRICAOMODELO"), QStringLiteral("WHERE A_MEDICOS>0"),
                               QStringLiteral("ORDER BY  INDICE"), QStringLiteral("DESC")});
    registro::comandos(Modelo, QStringLiteral("PRESCRICAOMODELO"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("PRESCRICAO"), QStringLiteral("A_MEDICOS"), QStringLiteral("TITULO"),
                        QStringLiteral("TODOS"), QStringLiteral("AMB"), QStringLiteral("EME"), QStringLiteral("INTER"), QStringLiteral("USER1"),
                        QStringLiteral("DATA1"), QStringLiteral("IP"), QStringLiteral("VERSAO"), QStringLiteral("USER2"), QStringLiteral("DATA2"),
                        QStringLiteral("IP1"), QStringLiteral("VERSAO1")});
    Modelo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRESCRICAOMODELO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    for (const char* c : {"PRESCRICAO", "A_MEDICOS", "TITULO"}) Modelo->addField(QLatin1String(c))->required = true;
    // Stamps who saved the row, when, and from which station and version. An insert fills USER1,
    // DATA1, IP and VERSAO; a change fills USER2, DATA2, IP1 and VERSAO1, so the creation stamp
    // survives later edits.
    Modelo->beforePost = [](db::DataSet& ds) {
        const bool novo = ds.state() == db::State::Insert;
        const QString sufixo = novo ? QString() : QStringLiteral("1");
        ds.fieldByName(novo ? QStringLiteral("USER1") : QStringLiteral("USER2"))->setValue(registro::usuario());
        ds.fieldByName(novo ? QStringLiteral("DATA1") : QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
        ds.fieldByName(QStringLiteral("IP") + sufixo)->setValue(registro::ipEstacao());
        ds.fieldByName(QStringLiteral("VERSAO") + sufixo)->setValue(registro::versao());
    };
    // Every post or delete is committed at once, so NaoConfirmar can drop a pending edit but not a
    // saved one. The retaining commit keeps the transaction context alive for the rows still on
    // show.
    Modelo->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Modelo->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    m_fonte = new db::DataSource(Modelo, this);
    ui::DBGrid* g = m_ui->DBGrid1;
    g->setDataSource(m_fonte);
    g->setColumns({{QStringLiteral("INDICE"), QStringLiteral("INDICE"), 60},
                   {QStringLiteral("PRESCRICAO"), QStringLiteral("Prescrição"), 80},
                   {QStringLiteral("A_MEDICOS"), QStringLiteral("Profissional"), 80},
                   {QStringLiteral("TITULO"), QStringLiteral("Titulos"), 300},
                   {QStringLiteral("AMB"), QStringLiteral("Eletivo"), 60},
                   {QStringLiteral("EME"), QStringLiteral("Emerg."), 60},
                   {QStringLiteral("INTER"), QStringLiteral("Inter."), 60},
                   {QStringLiteral("USER1"), QStringLiteral("USER1"), 60}});
    g->setEditable(true);
    // INDICE is filled from the generator and USER1 by beforePost, so neither is typed in the
    // grid.
    g->setFieldReadOnly(QStringLiteral("INDICE"), true);
    g->setFieldReadOnly(QStringLiteral("USER1"), true);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // Must list the fields in the same order as setColumns above, because the clicked
        // section's number is used as the index: section 3 sorts by TITULO.
        const QStringList campos{QStringLiteral("INDICE"), QStringLiteral("PRESCRICAO"), QStringLiteral("A_MEDICOS"), QStringLiteral("TITULO"),
                                 QStringLiteral("AMB"),    QStringLiteral("EME"),        QStringLiteral("INTER"),     QStringLiteral("USER1")};
        if (coluna >= 0 && coluna < campos.size()) ui::runGuarded([this, c = campos[coluna]] { TitleClick(c); });
    });
    m_ui->w_Medico->installEventFilter(this);
    connect(m_ui->w_Medico, &QLineEdit::editingFinished, this, ui::guarded([this] { w_MedicoExit(); }));
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { DataSourceStateChange(); });
    connect(m_ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { Modelo->first(); }));
    connect(m_ui->Button2, &QPushButton::clicked, this, ui::guarded([this] { Modelo->prior(); }));
    connect(m_ui->Button3, &QPushButton::clicked, this, ui::guarded([this] { Modelo->next(); }));
    connect(m_ui->Button4, &QPushButton::clicked, this, ui::guarded([this] { Modelo->last(); }));
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "INCLUIR");
                Modelo->append();
            }));
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "ALTERAR");
                // The dataset can be closed here, since a refused professional leaves it so, or
                // open with no rows; both cases do nothing.
                if (Modelo->active() && !Modelo->isEmpty()) Modelo->edit();
            }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "EXCLUIR");
                if (Modelo->active() && !Modelo->isEmpty()) Modelo->remove();
            }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireitoDeGravar(this, *Modelo);
                Modelo->post();
            }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { Modelo->cancel(); }));
    DataSourceStateChange();
}

TCad_PrescricaoPadrao::~TCad_PrescricaoPadrao()
{
    // The dataset and data source have this widget as parent, so they are still there when m_ui is
    // destroyed. Cutting the connection first keeps a late state change from reaching buttons that
    // no longer exist.
    if (m_fonte) m_fonte->disconnect(this);
}

// Reads the rows again on each show, keeping the filter and sort last set. The buttons are
// refreshed explicitly so that they also follow the current user's rights.
void TCad_PrescricaoPadrao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        Modelo->close();
        Modelo->open();
        DataSourceStateChange();
    });
}

// F1 in the professional field opens the lookup and is consumed even when nothing is chosen.
// setText doesn't emit editingFinished, so the list is filtered when the user leaves the field or
// presses Enter.
bool TCad_PrescricaoPadrao::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_ui->w_Medico && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] {
            if (Consulta()->ShowMedicos() == TConsulta::Escolheu) m_ui->w_Medico->setText(QString::number(Consulta()->A_Medicos()));
        });
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Turns the typed code into the list's filter. Empty text brings back the models of all codes
// above zero; an unknown or inactive professional leaves the dataset closed, so the grid shows no
// models that don't match the field.
void TCad_PrescricaoPadrao::w_MedicoExit()
{
    const QString texto = m_ui->w_Medico->text().trimmed();
    if (texto.isEmpty()) {
        m_ui->Profissional->clear();
        Modelo->setSqlLine(2, QStringLiteral("WHERE A_MEDICOS>0"));
        Modelo->close();
        Modelo->open();
        return;
    }
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :M"));
    // Text that isn't a whole number, or overflows an int, searches for -1 and is refused below by
    // the ok test whatever the query finds.
    q.setParam(QStringLiteral("M"), ok ? codigo : -1);
    q.open();
    const auto recusa = [this](const QString& msg) {
        Modelo->close();
        ui::error(msg);
        m_ui->Profissional->clear();
        m_ui->w_Medico->setFocus();
    };
    // An unknown code is wiped from the field, while an inactive one stays there beside the
    // message that names it.
    if (!ok || q.eof()) {
        m_ui->w_Medico->clear();
        recusa(QStringLiteral("Profissional não Cadastrado"));
        return;
    }
    const QString nome = q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    // Just an exact "N" refuses; a null or other value passes as active.
    if (q.fieldByName(QStringLiteral("ATIVO"))->asString() == QLatin1String("N")) {
        recusa(QStringLiteral("Profissional nº ") + QString::number(codigo) + QStringLiteral("-") + nome + QStringLiteral("\r") +
               QStringLiteral("encontra-se Inativo"));
        return;
    }
    m_ui->Profissional->setText(nome);
    // The code is joined after a zero, so 12 gives "WHERE A_MEDICOS=012", which compares as the
    // number 12. Joining is limited to a parsed int, never the raw text.
    Modelo->setSqlLine(2, QStringLiteral("WHERE A_MEDICOS=0") + QString::number(codigo));
    Modelo->close();
    Modelo->open();
}

// The direction flips on each click, whichever column is clicked. It starts as DESC, so a first
// click on TITULO sorts ascending and a following click on AMB sorts descending.
void TCad_PrescricaoPadrao::TitleClick(const QString& campo)
{
    Modelo->setSqlLine(3, QStringLiteral("ORDER BY ") + campo);
    Modelo->setSqlLine(4, Modelo->sql().value(4) == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    Modelo->close();
    Modelo->open();
}

// Locks moving and starting new work while a row is being edited, and enables confirm and cancel
// just then.
void TCad_PrescricaoPadrao::DataSourceStateChange()
{
    const db::State st = Modelo->state();
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    const bool mestre = Sessao().UsuarioEmUso == QLatin1String("1");
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    const bool linha = acesso && acesso->active() && !acesso->isEmpty();
    // User "1" has every right; others need an open, non-empty access row holding exactly "S" in
    // the column, so a missing row disables the button.
    const auto direito = [&](const char* coluna) { return mestre || (linha && regra::tx(acesso, coluna) == QLatin1String("S")); };
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(!editando);
    m_ui->Incluir->setEnabled(!editando && direito("INCLUIR"));
    m_ui->Alterar->setEnabled(!editando && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(!editando && direito("EXCLUIR"));
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
}
