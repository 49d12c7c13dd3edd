// The record-sheet window's own behaviour: choosing the attendance, the
// record buttons and the row rules of the sheets, copying, printing and
// signing a sheet, and the administrator's layout editing.
#include "shell/Fichas1.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "patients/ConsultaAPac.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Database.h"
#include "platform/os/Log.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/FichaProntuario.h"
#include "ui_Fichas1.h"

namespace {

// Gives 0 when there is no Dados(), a value that matches neither the administrator's code 1 nor
// the author test of a sheet written by a numbered user.
int fichasAcoesUsuario()
{
    TDados* d = Dados();
    return d ? regrascadastro::usuarioLogado(*d) : 0;
}

QString fichasAcoesTx(db::Query* q, const char* campo) { return db::columnText(q, campo); }

// The screen offset of a control below its question's stored top, as the
// builder places it: options 25, every other control 38. Captions stand 13
// above their control.
int fichasAcoesDeslocamento(const QWidget* c) { return qobject_cast<const QGroupBox*>(c) ? 25 : 38; }
constexpr int fichasAcoesRotulo = 13;

}  // namespace

// Connects the window's fixed controls to their actions. DataSource, ExibirPropriedades and
// PageControl1 must already be set, because the connections are made on them directly.
void TFichas1::ligaAcoes()
{
    // Each click runs inside ui::guarded, so an exception thrown by an action ends there instead
    // of travelling through Qt's event delivery.
    const auto liga = [this](QPushButton* b, void (TFichas1::*acao)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, acao] { (this->*acao)(); }));
    };
    liga(m_ui->BuscaPaciente, &TFichas1::BuscaPacienteClick);
    liga(m_ui->BuscaCodigo, &TFichas1::BuscaCodigoClick);
    liga(m_ui->Incluir, &TFichas1::IncluirClick);
    liga(m_ui->Alterar, &TFichas1::AlterarClick);
    liga(m_ui->Excluir, &TFichas1::ExcluirClick);
    liga(m_ui->Confirmar, &TFichas1::ConfirmarClick);
    liga(m_ui->Cancelar, &TFichas1::CancelarClick);
    liga(m_ui->Copiar, &TFichas1::CopiarClick);
    liga(m_ui->AssinaturaAvancada, &TFichas1::AssinaturaAvancadaClick);
    liga(m_ui->Colapsar, &TFichas1::ColapsarGruposClick);
    liga(m_ui->Auditoria, &TFichas1::AuditoriaClick);
    liga(m_ui->Primeiro, &TFichas1::PrimeiroClick);
    liga(m_ui->Anterior, &TFichas1::AnteriorClick);
    liga(m_ui->Proximo, &TFichas1::ProximoClick);
    liga(m_ui->Ultimo, &TFichas1::UltimoClick);
    // Connected apart from the others because ImprimirClick takes an argument and returns a bool,
    // which the member pointer of `liga` does not accept.
    connect(m_ui->Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(false); }));
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // The key answers only while the focus is in this window or in one of its children, so two
    // open sheet windows do not compete for it.
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, ui::guarded([this] {
                // A shortcut does not look at the button, so its enabled state is tested here.
                // Otherwise F12 would open the audit during an insert or edit, when EstadoMudou
                // has the button off.
                if (m_ui->Auditoria->isEnabled()) AuditoriaClick();
            }));
    connect(ExibirPropriedades, &QCheckBox::toggled, m_ui->PainelPropriedades, &QWidget::setVisible);
    connect(m_ui->Esquerda, &QLineEdit::editingFinished, this, ui::guarded([this] { EsquerdaExit(); }));
    connect(m_ui->Topo, &QLineEdit::editingFinished, this, ui::guarded([this] { TopoExit(); }));
    connect(m_ui->Largura, &QLineEdit::editingFinished, this, ui::guarded([this] { LarguraExit(); }));
    // The three signals keep the buttons and the header in step with the dataset, whoever changes
    // it: a button, a rule in LigaRegras or a reopening.
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { EstadoMudou(); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { mostraCabecalho(); });
    connect(DataSource, &db::DataSource::layoutChanged, this, [this] { mostraCabecalho(); });
    // The list page shows the sheets read again; a double click goes back to them.
    m_ui->DBGrid1->setDataSource(DataSource);
    m_ui->DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Ficha"), 70},
                               {QStringLiteral("DATAUSER1"), QStringLiteral("Data Inc."), 140},
                               {QStringLiteral("USER1"), QStringLiteral("Resp. Inclusão"), 90},
                               {QStringLiteral("DATAUSER2"), QStringLiteral("Data Alt."), 140},
                               {QStringLiteral("USER2"), QStringLiteral("Resp. Alt."), 90}});
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { PageControl1->setCurrentWidget(m_ui->TabDados); });
    // Entering the list page runs the query again, so sheets saved by other stations show up.
    // Without a table or an attendance there is nothing to read and the page stays as it is.
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (PageControl1->currentWidget() == m_ui->TabListagem && TabelaBanco && Cps != 0) CarregaFichas(Cps);
            }));
    try {
        CarregaFigurasBotoes(m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Incluir, m_ui->Alterar,
                             m_ui->Excluir, m_ui->Confirmar, m_ui->Cancelar);
    } catch (const std::exception&) {
        // Without the figures folder the buttons show short signs; their
        // tips keep the names.
        os::logSwallowed("TFichas1::ligaAcoes");
        // Both arrays and the bound 9 go together by position: sinais[4], "+", lands on botoes[4],
        // Incluir. A button added to one needs its sign at the same place in the other.
        const char* const sinais[] = {"|<", "<", ">", ">|", "+", "Alt.", "Exc.", "Ok", "Canc."};
        QPushButton* const botoes[] = {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Incluir,
                                       m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->Cancelar};
        for (int i = 0; i < 9; ++i) botoes[i]->setText(QLatin1String(sinais[i]));
    }
    // Sets the first state of the buttons, since no signal has come from the dataset yet.
    EstadoMudou();
}

// ---------------------------------------------------------------- the attendance

void TFichas1::posicionaCPS1(double cps)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    c->checkBrowseMode();
    c->close();
    // The cast to an integer keeps a decimal point or an exponent out of the SQL text. The leading
    // zero does not change the number: 123 gives 0123.
    c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(static_cast<qint64>(cps)));
    c->open();
}

// The sheet's query filters by its CPS parameter, so changing the attendance means closing,
// setting the parameter and opening again. Only a db::Error becomes the message and false; other
// exceptions go up to the caller.
bool TFichas1::CarregaFichas(double cps)
{
    if (!TabelaBanco) return false;
    TabelaBanco->close();
    TabelaBanco->setParam(QStringLiteral("CPS"), static_cast<qint64>(cps));
    try {
        TabelaBanco->open();
    } catch (const db::Error&) {
        ui::error(QStringLiteral("Não foi possivel abrir a tabela da ficha no sistema"));
        return false;
    }
    return true;
}

void TFichas1::BuscaPacienteClick()
{
    // The search dialog is created once as a child of the window and found again at later clicks,
    // so it keeps its state between searches.
    TConsultaAPac* consulta = findChild<TConsultaAPac*>();
    if (!consulta) consulta = new TConsultaAPac(this);
    consulta->setWindowTitle(QStringLiteral("Cadastro de CPS"));
    // Reset before showing: a dialog closed without a choice must leave "0" here, or the result of
    // the previous search would be taken as a new one.
    consulta->Resultado->setText(QStringLiteral("0"));
    if (mostraConsultaAPac)
        mostraConsultaAPac(*consulta);
    else
        consulta->exec();
    const double escolhido = consulta->Resultado->text() == QLatin1String("0") ? 0 : consulta->CodigoCPSno();
    if (escolhido == 0) return;
    // Cps is set before the sheets are reopened, because the header refreshed by the dataset's
    // signals prints this field.
    Cps = escolhido;
    posicionaCPS1(Cps);
    Label1->setText(fichasAcoesTx(DadosAtendimento()->CPS1, "A_NOME"));
    CarregaFichas(Cps);
}

// Goes to an attendance by its typed number. Cps changes only after the number is found, so a
// wrong one leaves the window on the attendance it had.
void TFichas1::BuscaCodigoClick()
{
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!resposta || resposta->trimmed().isEmpty()) return;
    bool ok = false;
    const qint64 codigo = resposta->trimmed().toLongLong(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'") + resposta->trimmed() + QStringLiteral("' não é um valor inteiro válido"));
        return;
    }
    // Zero and negative numbers are dropped without a message; 0 is the value that means no
    // attendance chosen.
    if (codigo <= 0) return;
    posicionaCPS1(static_cast<double>(codigo));
    if (DadosAtendimento()->CPS1->isEmpty()) {
        ui::warning(QStringLiteral("Registro de Atendimento não Encontrado!"));
        // The search has already moved CPS1 to an empty result. It goes back to the attendance
        // still held in Cps, so that CPS1, the name in Label1 and the sheets agree again.
        posicionaCPS1(Cps);
        CarregaFichas(Cps);
        return;
    }
    Label1->setText(fichasAcoesTx(DadosAtendimento()->CPS1, "A_NOME"));
    Cps = static_cast<double>(codigo);
    CarregaFichas(Cps);
}

// ---------------------------------------------------------------- record buttons

bool TFichas1::temPaciente(bool avisa)
{
    if (TabelaBanco && TabelaBanco->active() && Cps != 0 && !Label1->text().trimmed().isEmpty()) return true;
    if (avisa) ui::information(QStringLiteral("Favor selecionar primeiro um paciente"));
    return false;
}

void TFichas1::IncluirClick()
{
    // The result is not looked at, so only an exception from this call can stop the insert. It
    // comes before the patient test, as in the other record buttons.
    ExigeDireito(this, "INCLUIR");
    if (!temPaciente()) return;
    PageControl1->setCurrentWidget(m_ui->TabDados);
    // The rest happens in the handlers of LigaRegras: beforeInsert may refuse the sheet, and
    // onNewRecord fills in the key, the attendance and the inclusion stamp.
    TabelaBanco->append();
}

void TFichas1::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!temPaciente()) return;
    PageControl1->setCurrentWidget(m_ui->TabDados);
    // The author test is in beforeEdit, so a sheet by another user is refused there, not here.
    TabelaBanco->edit();
}

void TFichas1::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!temPaciente()) return;
    PageControl1->setCurrentWidget(m_ui->TabDados);
    // Tested before the question, so nobody is asked to confirm the deletion of a sheet that does
    // not exist.
    if (TabelaBanco->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Excluir a Ficha?"))) return;
    // beforeDelete still checks the author after the confirmation; afterDelete then commits and
    // reopens the list.
    TabelaBanco->remove();
}

void TFichas1::ConfirmarClick()
{
    ExigeDireitoDeGravar(this, *TabelaBanco);
    if (!temPaciente(false)) return;
    // The controls that write on leaving hand their text over first.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    // Posting runs beforePost, which stamps a change, and afterPost, which commits and reopens the
    // list on this sheet.
    TabelaBanco->post();
}

void TFichas1::CancelarClick()
{
    if (!temPaciente()) return;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Cancelar a Ficha?"))) return;
    TabelaBanco->cancel();
}

void TFichas1::PrimeiroClick()
{
    // The list is newest first: the first sheet is at its end.
    if (TabelaBanco && TabelaBanco->active()) TabelaBanco->last();
}

// The list runs from newest to oldest, so the sheet before this one in time is the next row.
void TFichas1::AnteriorClick()
{
    if (TabelaBanco && TabelaBanco->active()) TabelaBanco->next();
}

// The reverse of AnteriorClick: the later sheet is the row above.
void TFichas1::ProximoClick()
{
    if (TabelaBanco && TabelaBanco->active()) TabelaBanco->prior();
}

// The newest sheet is the first row of the list.
void TFichas1::UltimoClick()
{
    if (TabelaBanco && TabelaBanco->active()) TabelaBanco->first();
}

void TFichas1::EstadoMudou()
{
    // A missing or closed table counts as browsing. The Incluir and Alterar buttons therefore stay
    // enabled before a patient is chosen, and temPaciente gives the message on the click.
    const db::State estado = TabelaBanco && TabelaBanco->active() ? TabelaBanco->state() : db::State::Browse;
    const bool navegando = estado == db::State::Browse;
    // BuscaCodigo, the navigation, printing and audit are shut while a sheet is being written, so
    // the current row cannot be changed under an unfinished insert or edit. Confirmar and Cancelar
    // are the exact opposite.
    for (QPushButton* b : {m_ui->BuscaCodigo, m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Imprimir,
                           m_ui->Auditoria, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir})
        b->setEnabled(navegando);
    m_ui->Confirmar->setEnabled(!navegando);
    m_ui->Cancelar->setEnabled(!navegando);
    m_ui->LabelEstado->setText(estado == db::State::Insert ? QStringLiteral("Incluindo...")
                               : estado == db::State::Edit ? QStringLiteral("Editando...")
                                                           : QStringLiteral("Navegando..."));
    mostraCabecalho();
}

void TFichas1::mostraCabecalho()
{
    m_ui->w_Atendimento->setText(Cps != 0 ? QString::number(static_cast<qint64>(Cps)) : QString());
    m_ui->w_Indice->setText(TabelaBanco ? fichasAcoesTx(TabelaBanco, "INDICE") : QString());
}

// Closes and opens the list to read the rows as stored, then returns to the sheet of that key. A
// null key skips the search and leaves the list where opening put it.
void TFichas1::reabreNaFicha(const QVariant& indice)
{
    TabelaBanco->close();
    TabelaBanco->open();
    if (!indice.isNull()) TabelaBanco->locate(QStringLiteral("INDICE"), {indice});
}

// Puts the rules of the sheets on the dataset itself, so they hold for whatever starts the insert,
// edit, delete or post. They belong to the current TabelaBanco and its built controls, so both
// must exist before this is called.
void TFichas1::LigaRegras()
{
    db::DataSet* t = TabelaBanco;
    t->onNewRecord = [this](db::DataSet& ds) {
        // A provisional key that only fills the field until the post. The row's real key is the
        // one afterPost uses to find it again.
        ds.fieldByName(QStringLiteral("INDICE"))->setValue(999999999);
        ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(static_cast<qint64>(Cps));
        ds.fieldByName(QStringLiteral("USER1"))->setValue(fichasAcoesUsuario());
        ds.fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        ds.fieldByName(QStringLiteral("IP1"))->setValue(Arquivos::IPEstacao);
        ds.fieldByName(QStringLiteral("VERSAO1"))->setValue(Arquivos::VersaoSistema);
    };
    t->beforeInsert = [this](db::DataSet&) {
        // The restriction needs both the parameter at "S" and this one sheet title; any other
        // sheet may be inserted for any patient.
        if (LeParametro(QStringLiteral("FichaReferenciaSoInternados")) != QLatin1String("S")) return;
        if (core::RetiraEComercial(windowTitle()) != QStringLiteral("FICHA DE REFERENCIA / EVOLUÇÃO")) return;
        // A CODIGOPLA of 3 passes and 2 is refused. An empty or non-numeric text converts to 0 and
        // is refused as well.
        if (fichasAcoesTx(DadosAtendimento()->CPS1, "CODIGOPLA").toInt() < 3) {
            ui::error(QStringLiteral("Nesta unidade somente fichas para pacientes internados são permitidas"));
            // Abort stops the insert before a row is begun. The message has already been shown, so
            // the exception only has to end the operation.
            throw db::Abort();
        }
    };
    const auto doAutor = [](db::DataSet& ds, const QString& mensagem) {
        // Only the user who included the sheet passes. User 1 has no exception here: the
        // administrator's privilege covers the layout, not the sheets of others.
        if (ds.fieldByName(QStringLiteral("USER1"))->asInteger() == fichasAcoesUsuario()) return;
        ui::error(mensagem);
        throw db::Abort();
    };
    t->beforeEdit = [doAutor](db::DataSet& ds) {
        doAutor(ds, QStringLiteral("Usuário não pode alterar ficha feito por outro usuário"));
    };
    t->beforeDelete = [doAutor](db::DataSet& ds) {
        doAutor(ds, QStringLiteral("Usuário não pode excluir ficha feito por outro usuário"));
    };
    t->beforePost = [](db::DataSet& ds) {
        // Only a change fills the second set of stamps. A sheet never altered keeps DATAUSER2
        // null, which ImprimirClick uses to leave out the alteration date.
        if (ds.state() != db::State::Edit) return;
        ds.fieldByName(QStringLiteral("USER2"))->setValue(fichasAcoesUsuario());
        ds.fieldByName(QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
        ds.fieldByName(QStringLiteral("IP2"))->setValue(Arquivos::IPEstacao);
        ds.fieldByName(QStringLiteral("VERSAO2"))->setValue(Arquivos::VersaoSistema);
    };
    t->afterPost = [this](db::DataSet& ds) {
        // Committed before the reopening, so the sheet is already permanent when the list is read
        // again. The retaining form keeps the transaction usable for the datasets that share it.
        SGBD()->TransFatura->commitRetaining();
        // A new sheet holds the key its insert read back.
        reabreNaFicha(ds.fieldByName(QStringLiteral("INDICE"))->value());
    };
    t->afterDelete = [this](db::DataSet& ds) {
        SGBD()->TransFatura->commitRetaining();
        // After a deletion the dataset stands on a neighbouring row, and the list reopens there.
        // When the last sheet is gone there is no key, and the null value skips the search.
        reabreNaFicha(ds.isEmpty() ? QVariant() : ds.fieldByName(QStringLiteral("INDICE"))->value());
    };
    // The layout editor's handlers, only for the administrator.
    if (fichasAcoesUsuario() != 1) return;
    // Looks at the inner widgets too, such as the viewport of a memo, because mouse events go to
    // them and not to the control. Each one with a "Compo_" control at or above it gets the
    // filter; panels and headers get none.
    for (QWidget* w : ScrollDados->widget()->findChildren<QWidget*>()) {
        QWidget* c = w;
        while (c && c != this && !c->objectName().startsWith(QLatin1String("Compo_"))) c = c->parentWidget();
        if (c && c != this) w->installEventFilter(this);
    }
}

// ---------------------------------------------------------------- copy

void TFichas1::CopiarClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!temPaciente()) return;
    if (TabelaBanco->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Duplicar a Ficha?"))) return;
    const QVariant origem = TabelaBanco->fieldByName(QStringLiteral("INDICE"))->value();
    QVariant nova;
    try {
        // Only the text of ExecSQL is used; the query itself is not run here. Its seventh line,
        // index 6, is replaced by the filter on the sheet's key, so shorter texts are first filled
        // up with empty lines.
        QStringList sql = ExecSQL->sql();
        while (sql.size() < 7) sql << QString();
        sql[6] = QStringLiteral("WHERE INDICE=:INDICE");
        ExecSQL->setSql(sql);
        db::Database* banco = SGBD()->Fatura;
        db::Transaction* tr = SGBD()->TransFatura;
        {
            // The copy and its moment are one write: the new row comes back
            // by its key, whatever other stations copy meanwhile.
            db::Statement copia(banco, tr, sql.join(QLatin1Char('\n')) + QStringLiteral("\nRETURNING INDICE"));
            // Each parameter of the statement receives the key of the source sheet, so the copy
            // statement must not hold a parameter with another meaning.
            for (int i = 0; i < copia.paramNames().size(); ++i) copia.setParam(i, origem);
            copia.execute();
            if (copia.fetch()) nova = copia.value(0);
            copia.closeCursor();
        }
        db::Query agora(banco, tr);
        // The inclusion date becomes the moment of the copy. Without this the new row would keep
        // whatever date the copy statement gave it.
        agora.setSql(QStringLiteral("UPDATE TAB_%1 SET DATAUSER1 = :AGORA WHERE INDICE = :INDICE").arg(NomeTabela));
        agora.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
        agora.setParam(QStringLiteral("INDICE"), nova);
        agora.execSQL();
        tr->commitRetaining();
        reabreNaFicha(nova);
    } catch (const db::Abort&) {
        throw;
    } catch (const std::exception&) {
        os::logSwallowed("TFichas1::CopiarClick");
        try {
            // Undoes the insert when the date or the commit failed. A failure of the rollback
            // itself is only logged, so the user still gets the message below.
            SGBD()->TransFatura->rollbackRetaining();
        } catch (const std::exception&) {
            os::logSwallowed("TFichas1::CopiarClick rollback");
        }
        ui::error(QStringLiteral("Ocorreu erro ao cópiar registro"));
        return;
    }
    ui::information(QStringLiteral("Cópia Realizada com Exito"));
}

// ---------------------------------------------------------------- print and sign

bool TFichas1::ImprimirClick(bool assinatura)
{
    if (!temPaciente()) return false;
    if (TabelaBanco->isEmpty()) return false;
    // The group opened in the window is the fallback; a group whose description equals the window
    // title takes its place.
    int grupo = m_grupo;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT ID_PRONT_GRUPO FROM PRONTUARIO_GRUPO WHERE GRUPO_DESCRICAO = :DESCRICAO"));
        q.setParam(QStringLiteral("DESCRICAO"), core::RetiraEComercial(windowTitle()));
        q.open();
        if (!q.isEmpty()) grupo = q.field(0)->asInteger();
    }
    m_ui->Imprimir->setEnabled(false);
    // Runs on every way out, including the early returns of signing and an exception. The button
    // comes back only if the sheet is still in browse state, in agreement with EstadoMudou.
    const auto volta = qScopeGuard([this] { m_ui->Imprimir->setEnabled(TabelaBanco && TabelaBanco->state() == db::State::Browse); });
    TFichaProntuario ficha;
    const bool maisDados = LeParametro(QStringLiteral("MAISDADOSPAC")) == QLatin1String("S");
    ficha.w_mae = maisDados;
    ficha.w_social = maisDados;
    ficha.alturaChildBand2 = maisDados ? 60 : 40;
    ficha.w_Titulo = windowTitle();
    ficha.GrupoPai = grupo;
    ficha.NomeTabela = NomeTabela;
    ficha.iindice = TabelaBanco->fieldByName(QStringLiteral("INDICE"))->asInteger();
    const QDateTime criada = TabelaBanco->fieldByName(QStringLiteral("DATAUSER1"))->asDateTime();
    ficha.wData = criada.toString(QStringLiteral("dd/MM/yyyy"));
    ficha.wHora = criada.toString(QStringLiteral("hh:mm"));
    if (!TabelaBanco->fieldByName(QStringLiteral("DATAUSER2"))->isNull()) {
        const QDateTime alterada = TabelaBanco->fieldByName(QStringLiteral("DATAUSER2"))->asDateTime();
        ficha.w_data2x = alterada.toString(QStringLiteral("dd/MM/yyyy"));
        ficha.w_hora2x = alterada.toString(QStringLiteral("hh:mm"));
    }
    const report::Document doc = ficha.Prepara();
    if (assinatura) {
        const QString base = PastaProntuario();
        // Without a record folder there is nowhere to write, and false keeps
        // AssinaturaAvancadaClick from opening the signing page.
        if (base.isEmpty()) return false;
        const QString cps = QString::number(static_cast<qint64>(Cps));
        const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        // Prepares the attendance's subfolder in the folder for signed documents, when that
        // parameter is filled in. The PDF itself goes under `base`, not here.
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
        // For attendance 1234 and sheet 56 the file is prontuario_1234/ficha_56.pdf under the
        // record folder. AssinaturaAvancadaClick builds its path from the same two numbers, so the
        // names must change together.
        const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/ficha_") +
                                                    QString::number(ficha.iindice) + QStringLiteral(".pdf"));
        QString erro;
        if (!report::exportPdf(doc, arquivo, &erro)) {
            // The signing page works on this file: without it nothing goes on.
            ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF da ficha:\r") + arquivo +
                      (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
            return false;
        }
        return true;
    }
    const bool direto = m_ui->ImprimirDireto->isChecked();
    if (mostraImpressao) {
        mostraImpressao(doc, direto);
    } else if (direto) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    } else {
        report::preview(doc, this);
    }
    return true;
}

void TFichas1::AssinaturaAvancadaClick()
{
    if (!temPaciente()) return;
    // Checked before the sheet is written for it.
    if (EnderecoAssinador().isEmpty()) return;
    // The signing page is opened only after the PDF was written; any false from the print, even
    // for an empty list, ends the action.
    if (!ImprimirClick(true)) return;
    const QString cps = QString::number(static_cast<qint64>(Cps));
    AbrePaginaAssinatura(QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\\\ficha_") + fichasAcoesTx(TabelaBanco, "INDICE"));
}

// ---------------------------------------------------------------- groups and audit

void TFichas1::ColapsarGruposClick()
{
    // Closes every panel at once, whatever its state. The first three characters of a header are
    // its mark, so replacing them with " + " leaves the title whole, also on a panel already
    // closed. Height 25 leaves just the header visible.
    for (QPushButton* cabecalho : findChildren<QPushButton*>()) {
        if (!cabecalho->objectName().startsWith(QLatin1String("iPanel"))) continue;
        cabecalho->setText(QStringLiteral(" + ") + cabecalho->text().mid(3));
        if (auto* grupo = qobject_cast<QGroupBox*>(cabecalho->parentWidget())) grupo->setFixedHeight(25);
    }
}

void TFichas1::AuditoriaClick()
{
    if (!TabelaBanco || !TabelaBanco->active()) return;
    const auto tx = [this](const char* c) { return fichasAcoesTx(TabelaBanco, c); };
    MostraAuditoria(tx("USER1"), tx("USER2"), tx("DATAUSER1"), tx("DATAUSER2"), tx("IP1"), tx("VERSAO1"), tx("IP2"), tx("VERSAO2"));
}

// ---------------------------------------------------------------- layout editing

int TFichas1::TopoGravado(const QWidget* controle, int topoTela) { return topoTela - fichasAcoesDeslocamento(controle); }

// Makes this the control that the three position boxes act on. It is kept by name, not by pointer,
// so after another sheet is built a missing control is simply not found.
void TFichas1::EntraControle(QWidget* controle)
{
    componente = controle->objectName();
    m_ui->Esquerda->setText(QString::number(controle->x()));
    m_ui->Topo->setText(QString::number(controle->y()));
    m_ui->Largura->setText(QString::number(controle->width()));
}

void TFichas1::gravaPosicao(const QString& sql, const QVariantList& valores)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Values bind by their place in the list: the first to :P0, the second to :P1. The order of
    // the list must follow the numbers in the SQL.
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.execSQL();
    // The commit is on the transaction the sheets also use, so it makes permanent anything else
    // pending there.
    SGBD()->TransFatura->commitRetaining();
}

void TFichas1::MoveControle(QWidget* controle, int esquerda, int topo, bool grava)
{
    controle->move(esquerda, topo);
    // Drops the six characters of "Compo_": Compo_57 gives 57, which is both the question's key
    // and the end of its caption's name, Label_57.
    const QString id = controle->objectName().mid(6);
    // An options box has no caption moved with it; for other controls the caption keeps its place
    // 13 above.
    if (!qobject_cast<QGroupBox*>(controle))
        if (auto* rotulo = findChild<QLabel*>(QStringLiteral("Label_") + id)) rotulo->move(esquerda, topo - fichasAcoesRotulo);
    if (!grava) return;
    gravaPosicao(QStringLiteral("UPDATE PRONTUARIO_PERGUNTA SET TOPO=:P0, ESQUERDO=:P1 WHERE ID_PRONT_PERG=:P2"),
                 {TopoGravado(controle, topo), esquerda, id.toInt()});
}

void TFichas1::EsquerdaExit()
{
    QWidget* c = componente.isEmpty() ? nullptr : findChild<QWidget*>(componente);
    bool ok = false;
    const int valor = m_ui->Esquerda->text().trimmed().toInt(&ok);
    if (!c || !ok) return;
    // Stored before the control moves, so a failed update leaves the screen as it was. The move
    // then passes false, since the place is already written.
    gravaPosicao(QStringLiteral("UPDATE PRONTUARIO_PERGUNTA SET ESQUERDO=:P0 WHERE ID_PRONT_PERG=:P1"), {valor, componente.mid(6).toInt()});
    MoveControle(c, valor, c->y(), false);
}

void TFichas1::TopoExit()
{
    QWidget* c = componente.isEmpty() ? nullptr : findChild<QWidget*>(componente);
    bool ok = false;
    const int valor = m_ui->Topo->text().trimmed().toInt(&ok);
    if (!c || !ok) return;
    gravaPosicao(QStringLiteral("UPDATE PRONTUARIO_PERGUNTA SET TOPO=:P0 WHERE ID_PRONT_PERG=:P1"),
                 {TopoGravado(c, valor), componente.mid(6).toInt()});
    MoveControle(c, c->x(), valor, false);
}

void TFichas1::LarguraExit()
{
    QWidget* c = componente.isEmpty() ? nullptr : findChild<QWidget*>(componente);
    bool ok = false;
    const int valor = m_ui->Largura->text().trimmed().toInt(&ok);
    if (!c || !ok) return;
    gravaPosicao(QStringLiteral("UPDATE PRONTUARIO_PERGUNTA SET LARGURA=:P0 WHERE ID_PRONT_PERG=:P1"), {valor, componente.mid(6).toInt()});
    // Only the width is stored and changed; the height stays as the builder made it.
    c->resize(valor, c->height());
}

// Turns mouse and focus events on a control, or on a part of it, into layout editing. Returning
// true keeps the event from the control; the other paths hand it to the base class.
bool TFichas1::eventFilter(QObject* o, QEvent* e)
{
    // A click inside a memo or a list lands on a part of it: the control is
    // the nearest "Compo_" above.
    auto* controle = qobject_cast<QWidget*>(o);
    while (controle && controle != this && !controle->objectName().startsWith(QLatin1String("Compo_")))
        controle = controle->parentWidget();
    if (!controle || controle == this || fichasAcoesUsuario() != 1) return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        EntraControle(controle);
        break;
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) break;
        EntraControle(controle);
        // Global coordinates are used because the control moves under the mouse, which would shift
        // positions measured inside it.
        const QPoint p = m->globalPosition().toPoint();
        FDownX = p.x();
        FDownY = p.y();
        FDragging = true;
        // The mark tells a drag from a plain click, so a click that moves nothing writes nothing
        // to the table.
        controle->setProperty("fichaMoveu", false);
        break;
    }
    case QEvent::MouseMove: {
        if (!FDragging) break;
        const QPoint p = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        const int dx = p.x() - FDownX, dy = p.y() - FDownY;
        if (dx == 0 && dy == 0) break;
        // Moves by the step since the last event. Pressed at 300,200 and dragged to 310,195, a
        // control at 40,138 goes to 50,133. The reference point then becomes 310,195; without that
        // the same distance would be added again.
        MoveControle(controle, controle->x() + dx, controle->y() + dy, false);
        FDownX = p.x();
        FDownY = p.y();
        controle->setProperty("fichaMoveu", true);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (FDragging) {
            FDragging = false;
            if (controle->property("fichaMoveu").toBool()) {
                // The place is written once, at the end of the drag, not at each step. An event
                // filter is called directly by Qt, so the guard keeps a database exception from
                // escaping into the event loop.
                ui::runGuarded([this, controle] { MoveControle(controle, controle->x(), controle->y(), true); });
                // Refreshes the position boxes, which still show the place at the moment of the
                // press.
                EntraControle(controle);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}
