/*
 * Dialog that keeps a professional's prescription models, titles that each point at an existing
 * prescription number. The constructor ties one dataset, Modelos, to four editors and a grid, and
 * hangs the rules on its events: defaults on a new row, stamps on edit, checks before post, commit
 * after it. Nothing is read until abre() binds the professional and opens the dataset. Button
 * states follow the dataset through botoes(), and done() drops an edit still open.
 */
#include "prescription/PrescricaoModelo.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <utility>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_PrescricaoModelo.h"

TPrescricaoModelo::TPrescricaoModelo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TPrescricaoModelo>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Modelos = new db::DataSet(s.Fatura, s.TransFatura, this);
    Modelos->setObjectName(QStringLiteral("Modelos"));
    // COALESCE puts models without a professional under 0, the same value medico() yields when the
    // code is empty or not a number, so such a user lists exactly those.
    Modelos->setSql(QStringLiteral("SELECT INDICE, TITULO, PRESCRICAO, A_MEDICOS, TODOS, INTERCORRENCIA, USER1, DATA1, DATAUSER1, IP, VERSAO, "
                                   "USER2, DATA2, DATAUSER2, IP1, VERSAO1 FROM PRESCRICAOMODELO "
                                   "WHERE COALESCE(A_MEDICOS, 0) = :A_MEDICOS ORDER BY TITULO"));
    Modelos->keyFields = QStringLiteral("INDICE");
    Modelos->setInsertSql(QStringLiteral("INSERT INTO PRESCRICAOMODELO (INDICE, TITULO, PRESCRICAO, A_MEDICOS, TODOS, INTERCORRENCIA, USER1, DATA1, "
                                         "DATAUSER1, IP, VERSAO) VALUES (:INDICE, :TITULO, :PRESCRICAO, :A_MEDICOS, :TODOS, :INTERCORRENCIA, "
                                         ":USER1, :DATA1, :DATAUSER1, :IP, :VERSAO)"));
    // A_MEDICOS and the creation stamps (USER1, DATA1, DATAUSER1, IP, VERSAO) are left out, so an
    // edit cannot move a model to another professional or overwrite who made it.
    Modelos->setModifySql(QStringLiteral("UPDATE PRESCRICAOMODELO SET TITULO = :TITULO, PRESCRICAO = :PRESCRICAO, TODOS = :TODOS, "
                                         "INTERCORRENCIA = :INTERCORRENCIA, USER2 = :USER2, DATA2 = :DATA2, DATAUSER2 = :DATAUSER2, "
                                         "IP1 = :IP1, VERSAO1 = :VERSAO1 WHERE INDICE = :OLD_INDICE"));
    Modelos->setDeleteSql(QStringLiteral("DELETE FROM PRESCRICAOMODELO WHERE INDICE = :OLD_INDICE"));
    // The key is drawn at post, not at append, so a new model that is cancelled uses up no
    // generator value.
    Modelos->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRESCRICAOMODELO"), 1,
                               db::DataSet::GeneratorField::Apply::OnPost};
    // Runs at append and reads w_Prescricao at that moment; a value set later does not reach a row
    // already started. With w_Prescricao still 0, beforePost refuses the row until a number is
    // typed.
    Modelos->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medico());
        regra::poe(&ds, "PRESCRICAO", w_Prescricao);
        regra::poe(&ds, "TODOS", QStringLiteral("N"));
        // Who made the model, when, where and with which version.
        const QDate hoje = QDate::currentDate();
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.trimmed().toInt());
        regra::poe(&ds, "DATA1", hoje);
        regra::poe(&ds, "DATAUSER1", hoje);
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    };
    // Stamped when the edit starts, not when it is saved: the values sit in the row being edited
    // and go with it if the edit is cancelled.
    Modelos->afterEdit = [](db::DataSet& ds) {
        const QDate hoje = QDate::currentDate();
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.trimmed().toInt());
        regra::poe(&ds, "DATA2", hoje);
        regra::poe(&ds, "DATAUSER2", hoje);
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    Modelos->beforePost = [](db::DataSet& ds) {
        // A model needs its title and its prescription.
        if (regra::tx(&ds, "TITULO").trimmed().isEmpty()) {
            ui::warning(QStringLiteral("Informe o Titulo da Prescrição Modelo."));
            throw db::Abort();
        }
        if (regra::inteiro(&ds, "PRESCRICAO") <= 0) {
            ui::warning(QStringLiteral("Informe a Prescrição do Modelo."));
            throw db::Abort();
        }
    };
    // TransFatura belongs to the shared SGBD object, so this also commits whatever else is pending
    // on it. Retaining keeps the transaction context, and with it the open list, alive after the
    // commit.
    Modelos->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    Modelos->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    auto* fonte = new db::DataSource(Modelos, this);
    // ConfirmarClick commits the same four editors by name; an editor added here has to be added
    // there as well.
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } edicoes[] = {{m_ui->w_Titulo, "TITULO"}, {m_ui->w_PrescricaoModelo, "PRESCRICAO"}, {m_ui->w_Todos, "TODOS"},
                   {m_ui->w_Intercorrencia, "INTERCORRENCIA"}};
    for (const auto& e : edicoes) {
        e.e->setDataSource(fonte);
        e.e->setDataField(QLatin1String(e.campo));
    }
    m_ui->w_Titulo->setMaxLength(40);
    m_ui->w_Todos->setMaxLength(1);
    m_ui->w_Intercorrencia->setMaxLength(1);
    // One upper-case letter each.
    for (QLineEdit* e : {static_cast<QLineEdit*>(m_ui->w_Todos), static_cast<QLineEdit*>(m_ui->w_Intercorrencia)})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText does not emit textEdited, so this does not call itself again.
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    m_ui->DBGrid1->setDataSource(fonte);
    m_ui->DBGrid1->setColumns({{QStringLiteral("TITULO"), QStringLiteral("Titulo da Prescrição Modelo"), 300},
                               {QStringLiteral("PRESCRICAO"), QStringLiteral("Prescrição"), 90},
                               {QStringLiteral("TODOS"), QStringLiteral("Todos"), 50},
                               {QStringLiteral("INTERCORRENCIA"), QString::fromUtf8("Intercorrência"), 90}});
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    // Titles and flags are typed in the grid; Ctrl+Del deletes after a question.
    m_ui->DBGrid1->setEditable(true);
    if (TDados* d = Dados()) m_ui->DBGrid1->setTitleColor(d->CorDBGridTit);
    for (const auto& [figura, botao] : {std::pair{"gravar.bmp", m_ui->Confirmar}, std::pair{"cancelar.bmp", m_ui->Cancelar}})
        if (ExisteFigura(QLatin1String(figura))) botao->setIcon(FiguraBotao(QLatin1String(figura)));
    connect(fonte, &db::DataSource::stateChanged, this, [this, fonte] {
        if (fonte->dataSet()) botoes();
    });
    // Exceptions must not leave a Qt slot, and these handlers can throw, as when beforePost aborts
    // inside ConfirmarClick; ui::guarded stands between.
    connect(m_ui->NovoModelo, &QPushButton::clicked, this, ui::guarded([this] { NovoModeloClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([this] { Modelos->cancel(); }));
    connect(m_ui->Fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->Auditoria, &QPushButton::clicked, this, ui::guarded([this] { AuditoriaClick(); }));
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares it.
TPrescricaoModelo::~TPrescricaoModelo() = default;

int TPrescricaoModelo::medico() const { return Dados()->medicoatualsistema.trimmed().toInt(); }

// Closing first lets a repeated call pick up a changed professional, since the parameter takes
// effect on open.
void TPrescricaoModelo::abre()
{
    Modelos->close();
    Modelos->setParam(QStringLiteral("A_MEDICOS"), medico());
    Modelos->open();
    // Only the administrator sees the flag that offers a model to everyone.
    m_ui->w_Todos->setVisible(Sessao().UsuarioEmUso.trimmed() == QLatin1String("1"));
    m_ui->LabelTodos->setVisible(m_ui->w_Todos->isVisible());
    m_ui->DBGrid1->setColumnHidden(2, !m_ui->w_Todos->isVisible());
    botoes();
}

void TPrescricaoModelo::NovoModeloClick()
{
    ExigeDireito(this, "INCLUIR");
    Modelos->append();
    m_ui->w_Titulo->setFocus();
}

void TPrescricaoModelo::AuditoriaClick()
{
    if (!Modelos->active() || Modelos->isEmpty()) return;
    MostraAuditoria(regra::tx(Modelos, "USER1"), regra::tx(Modelos, "USER2"), regra::tx(Modelos, "DATA1"), regra::tx(Modelos, "DATA2"),
                    regra::tx(Modelos, "IP"), regra::tx(Modelos, "VERSAO"), regra::tx(Modelos, "IP1"), regra::tx(Modelos, "VERSAO1"));
}

// Text still in an editor is written to its field first, or the focused one could be left out of
// the post. The first editor that refuses its value stops the save, and the edit stays open.
void TPrescricaoModelo::ConfirmarClick()
{
    for (ui::DBEdit* e : {m_ui->w_Titulo, m_ui->w_PrescricaoModelo, m_ui->w_Todos, m_ui->w_Intercorrencia})
        if (!e->commit()) return;
    Modelos->checkBrowseMode();
}

void TPrescricaoModelo::botoes()
{
    const bool editando = Modelos->active() && Modelos->state() != db::State::Browse;
    m_ui->NovoModelo->setEnabled(Modelos->active() && !editando);
    m_ui->Confirmar->setEnabled(editando);
    m_ui->Cancelar->setEnabled(editando);
}

// QDialog's accept and reject both end here, so a pending row is cancelled whichever of them
// closes the dialog.
void TPrescricaoModelo::done(int r)
{
    if (Modelos->active() && Modelos->state() != db::State::Browse) ui::runGuarded([this] { Modelos->cancel(); });
    QDialog::done(r);
}
