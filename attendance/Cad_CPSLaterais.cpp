// The side pages and tools of the attendance window: the requested
// procedures into the account, the attendance of an AIH, expanding the
// header, the emergency triage, the help page, and the pages "Resp./Obs",
// "Financeiro" and "Acomp." of "Outras Informações-F8".
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/FrCPR.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/RegrasMarcacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ConsultaMedicos.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

// A push button of the top bar, before its closing spacer.
QPushButton* lateraisBotaoTopo(QWidget* dono, QBoxLayout* barra, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    // The bar's last item must be its spacer. With the items [A, spacer] count() is 2, so the
    // button goes in at index 1 and gives [A, button, spacer]; buttons made in succession
    // therefore stand in the order of the calls.
    barra->insertWidget(barra->count() - 1, b);
    return b;
}

// The page the widget stands on moves into the layout of another page.
void lateraisMove(QWidget* w, QWidget* pagina)
{
    // A widget already on the page is left where it is, so showing a page again does not change
    // its position in the layout.
    if (!w || !pagina || w->parentWidget() == pagina) return;
    if (QWidget* antes = w->parentWidget(); antes && antes->layout()) antes->layout()->removeWidget(w);
    // Qt hides a widget when its parent changes, which is why show() is called at the end. On a
    // page that is not the current one, the widget simply appears once that page does.
    w->setParent(pagina);
    if (pagina->layout()) pagina->layout()->addWidget(w);
    w->show();
}

}  // namespace

// Meant to run once for each window, after the form is built: a second run would add the top
// buttons again and connect every handler twice. The export flag read here is the one
// TabSheet10Show tests later, and the roster dataset made here is the one TabSheet11Show reopens.
void TCad_CPS::ligaLaterais()
{
    TDados* d = Dados();
    // Joins a button to a method of this window. The method runs inside runGuarded, so a database
    // error raised by a click is dealt with there and does not escape into Qt's event loop.
    const auto clique = [this](QAbstractButton* b, void (TCad_CPS::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    auto* barra = qobject_cast<QBoxLayout*>(m_ui->lay_TopAcoes);
    clique(lateraisBotaoTopo(this, barra, "SpeedButton24", QStringLiteral("Expandir"), QStringLiteral("Expandir/Comprimir Tela")),
           &TCad_CPS::SpeedButton4Click);
    QPushButton* ajuda = lateraisBotaoTopo(this, barra, "BotaoAjuda", QStringLiteral("Ajuda"), QStringLiteral("Ajuda do Sistema"));
    clique(ajuda, &TCad_CPS::BotaoAjudaClick);
    // No help pages are published for this installation: nothing to open.
    ajuda->setVisible(!Arquivos::EnderecoAjudaOnline.trimmed().isEmpty());
    clique(m_ui->BotaoBuscarAIH, &TCad_CPS::BotaoBuscarAIHClick);
    clique(m_ui->bbLanMarcaEmerg, &TCad_CPS::bbLanMarcaEmergClick);
    clique(m_ui->w_CopiaProcedimento, &TCad_CPS::w_CopiaProcedimentoClick);

    // Private attendances go to the financial system as receivables when
    // the company exports them.
    if (DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        d->xExportarFinanceiro = regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR").trimmed();

    // The receivable's grid and title take the window's colours.
    TFrCPR* fr = m_ui->FrCPR1;
    // The row is painted from its number alone; the field argument is left unnamed because the
    // colouring does not depend on the column.
    fr->DBGrid1->onDrawColumnCell = [fr](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field*) {
        return PintaLinhasGrade(*fr->DBGrid1, p, o, linha);
    };
    // Without a valid title colour the frame keeps its own palette. The fill has to be switched on
    // as well, since a child widget does not normally paint its Window colour itself.
    if (d->CorTitulo.isValid()) {
        QPalette p = fr->Titulo->palette();
        p.setColor(QPalette::Window, d->CorTitulo);
        p.setColor(QPalette::WindowText, Qt::white);
        fr->Titulo->setPalette(p);
        fr->Titulo->setAutoFillBackground(true);
    }

    // The companion's data and address are columns of the attendance.
    static const char* const kLateraisCampos[][2] = {
        {"w_Responsavel", "RESPONSAVEL"}, {"w_RespIdentidade", "IDENTIDADE"}, {"w_RespCPF", "A_CPF"},
        {"w_RespTelefone", "TELEFONE"},   {"w_RespCelular", "CELULAR"},      {"w_RespEndereco", "ENDERECO"},
        {"w_RespBairro", "BAIRRO"},       {"w_RespCidade", "CIDADE"},        {"w_RespUF", "UF"},
        {"w_RespCEP", "CEP"}};
    // The edits are found by object name and type, so a name that is not on the form as a DBEdit
    // is passed over silently. A renamed control must be renamed in the table too, or it stays
    // unbound.
    for (const auto& par : kLateraisCampos)
        if (auto* e = findChild<ui::DBEdit*>(QLatin1String(par[0]))) {
            e->setDataSource(DataSource);
            e->setDataField(QLatin1String(par[1]));
        }
    // One editor serves two pages. It is bound to the notes once, here, and afterwards only its
    // parent changes, through AcompanhanteShow and AcompanhanteHide.
    m_ui->DBRichEdit3->setDataSource(DadosAtendimento()->xCPSOBS);
    m_ui->DBRichEdit3->setDataField(QStringLiteral("OBSERVACAO"));
    {
        QPalette p = m_ui->DBRichEdit3->palette();
        p.setColor(QPalette::Base, d->CorDBGrid);
        m_ui->DBRichEdit3->setPalette(p);
    }
    // Away from the companion page the editor serves the notes page.
    lateraisMove(m_ui->DBRichEdit3, m_ui->TabSheet9);

    // The physicians' roster of the attendance, newest first.
    TSGBD* s = SGBD();
    auto* escala = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    EscalaMedica = escala;
    escala->setObjectName(QStringLiteral("EscalaMedica"));
    escala->setSql(QStringList{QStringLiteral("SELECT E.INDICE, E.A_MEDICOS, E.CODIGOCPS, E.A_ALA, E.DATA, E.DATA1, E.DATA2, E.OBSERVACAO, "
                                              "E.SITUACAO, E.USER1, E.USER2, M.A_NOME"),
                               QStringLiteral("FROM ESCALAMEDICA E LEFT JOIN MEDICOS M ON (M.A_MEDICOS = E.A_MEDICOS)"),
                               QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY E.DATA DESC, E.INDICE DESC")});
    escala->setInsertSql(QStringLiteral("INSERT INTO ESCALAMEDICA (INDICE, A_MEDICOS, CODIGOCPS, A_ALA, DATA, DATA1, DATA2, OBSERVACAO, SITUACAO, "
                                        "USER1, USER2) VALUES (:INDICE, :A_MEDICOS, :CODIGOCPS, :A_ALA, :DATA, :DATA1, :DATA2, :OBSERVACAO, "
                                        ":SITUACAO, :USER1, :USER2)"));
    // CODIGOCPS, DATA1 and USER1 are left out on purpose of what an edit can write: the row stays
    // with its attendance and keeps its creation stamp. A_NOME comes from the join and belongs to
    // MEDICOS, so neither statement writes it.
    escala->setModifySql(QStringLiteral("UPDATE ESCALAMEDICA SET A_MEDICOS = :A_MEDICOS, A_ALA = :A_ALA, DATA = :DATA, DATA2 = :DATA2, "
                                        "OBSERVACAO = :OBSERVACAO, SITUACAO = :SITUACAO, USER2 = :USER2 WHERE INDICE = :OLD_INDICE"));
    escala->setDeleteSql(QStringLiteral("DELETE FROM ESCALAMEDICA WHERE INDICE = :OLD_INDICE"));
    escala->keyFields = QStringLiteral("INDICE");
    // The key is drawn when the row is begun, not when it is posted, so INDICE is already filled
    // while the user types. A row given up leaves a gap in the numbers.
    escala->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_ESCALAMEDICA"), 1,
                              db::DataSet::GeneratorField::Apply::OnNewRecord};
    // A new row takes the attendance current in CPS1, so that one must be positioned first. DATA
    // and DATA1 both start at the present moment, but only DATA can be changed by a later update.
    // With no user in session USER1 is stored as null, not as 0.
    escala->onNewRecord = [](db::DataSet& e) {
        const QVariant usuario = Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt());
        e.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        e.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime::currentDateTime());
        e.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
        e.fieldByName(QStringLiteral("USER1"))->setValue(usuario);
    };
    escala->beforePost = [](db::DataSet& e) {
        // Only a change to a stored row gets the second stamp; DATA2 and USER2 are not filled on a
        // row that was just inserted.
        if (e.state() != db::State::Edit) return;
        e.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
        e.fieldByName(QStringLiteral("USER2"))->setValue(Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()));
    };
    // The commit covers everything pending in TransFatura, not only the roster row. Retaining
    // keeps the transaction's context, so the datasets open on it can go on reading.
    escala->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    escala->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    // The master's current row supplies :CODIGOCPS, which ties the roster to the attendance shown.
    escala->setMasterSource(DataSource);
    // The window's data source goes first when the window closes.
    connect(DataSource, &QObject::destroyed, escala, [escala] { escala->setMasterSource(nullptr); });
    auto* fonteEscala = new db::DataSource(escala, this);
    m_ui->DBGrid3->setDataSource(fonteEscala);
    m_ui->DBGrid3->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 110},
                               {QStringLiteral("A_MEDICOS"), QStringLiteral("Cód."), 50},
                               {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 220},
                               {QStringLiteral("A_ALA"), QStringLiteral("Ala"), 50},
                               {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 240}});

    // Showing and leaving the pages of "Outras Informações-F8".
    m_abaAnteriorPC3 = m_ui->PageControl3->currentWidget();
    // The signal tells only the new page, so the page being left is remembered in
    // m_abaAnteriorPC3. It is updated before the handlers run, so an error in one of them does not
    // leave it pointing at an older page.
    connect(m_ui->PageControl3, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* antes = m_abaAnteriorPC3;
        QWidget* agora = m_ui->PageControl3->currentWidget();
        m_abaAnteriorPC3 = agora;
        ui::runGuarded([this, antes, agora] {
            // Leaving comes before showing: the notes are stored and the editor is back on its own
            // page before the next page loads. If storing them raises an error, the handlers below
            // are not run.
            if (antes == m_ui->Acompanhante) AcompanhanteHide();
            if (agora == m_ui->Acompanhante) AcompanhanteShow();
            if (agora == m_ui->TabSheet10) TabSheet10Show();
            if (agora == m_ui->TabSheet11) TabSheet11Show();
        });
    });
}

void TCad_CPS::w_CopiaProcedimentoClick()
{
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!sol->active() || !itens->active()) return;
    // An account line still being typed is stored first, so that the search for duplicates below
    // finds it as well.
    if (itens->state() == db::State::Edit || itens->state() == db::State::Insert) itens->post();
    // The requests are read first: posting an item refreshes the attendance
    // and with it the requests under it.
    struct Pedido {
        QString codigo, nome;
        QVariant quantidade;
    };
    QList<Pedido> pedidos;
    for (sol->first(); !sol->eof(); sol->next())
        pedidos.append({regra::tx(sol, "CODIGOAMB").trimmed(), regra::tx(sol, "A_NOME").trimmed(), sol->fieldByName(QStringLiteral("QUANTSOL"))->value()});
    for (const Pedido& p : pedidos) {
        if (p.codigo.isEmpty()) continue;
        // The question appears only when the code is already in the account. "Yes" skips this one
        // request and the loop goes on with the next; "No" adds a second line with the same code.
        // Lines added by this loop count too: a code requested twice on an empty account is added
        // the first time and asked about the second.
        if (itens->locate(QStringLiteral("CODIGOAMB"), QVariantList{p.codigo}) &&
            ui::showMessage(ui::MsgKind::Information,
                            QStringLiteral("Procedimento/Serviço: ") + p.nome + QStringLiteral(" já está incluso na CPS deseja cancelar a operação?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes)
            continue;
        itens->append();
        regra::poe(itens, "CODIGOAMB", p.codigo);
        // A request without a quantity leaves the field as the new line set it, instead of
        // overwriting it with null.
        if (!p.quantidade.isNull()) regra::poe(itens, "QUANTIDADE", p.quantidade);
        itens->post();
    }
}

void TCad_CPS::BotaoBuscarAIHClick()
{
    // No value means the box was cancelled; that and a blank answer both end quietly, without the
    // "not found" warning.
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo da AIH..."), QString());
    if (!resposta || resposta->trimmed().isEmpty()) return;
    // The AIH is a number of 13 digits, stored as text: anything else names
    // no attendance.
    const QString aih = resposta->trimmed();
    // Only the upper limit is checked, so a shorter number is still searched for as typed. A
    // 14-digit entry or one with a dot skips the query, leaves codigo at 0 and gets the warning
    // below.
    bool numero = aih.size() <= 13;
    for (const QChar ch : aih) numero = numero && ch.isDigit();
    int codigo = 0;
    if (numero) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS FROM CPSSUSAIH"), QStringLiteral("WHERE AIH_NUM_AIH = :AIH")});
        // Bound as text and never converted to a number, so leading zeros take part in the
        // comparison.
        q.setParam(QStringLiteral("AIH"), aih);
        q.open();
        if (!q.isEmpty()) codigo = regra::inteiro(&q, "CODIGOCPS");
    }
    if (codigo == 0) {
        ui::warning(QStringLiteral("AIH não Encontrada"));
        return;
    }
    filtraCPS1(QStringLiteral("WHERE CODIGOCPS=%1").arg(codigo));
}

void TCad_CPS::SpeedButton4Click()
{
    QWidget* painel = m_ui->GroupBox1;
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // a parent is not shown, and the toggle would then go the wrong way.
    const bool mostra = painel->isHidden();
    painel->setVisible(mostra);
    // The shortcut bar of the main window follows: shown with the panel, hidden without it.
    QWidget* principal = window();
    auto* item = principal ? principal->findChild<QAction*>(QStringLiteral("ExiberEsconderBarradeAtalho1")) : nullptr;
    // Triggering flips the action, so it is done only when the action disagrees with the panel. If
    // the user already switched the bar to the wanted state, a trigger would undo that.
    if (item && item->isChecked() != mostra) item->trigger();
}

void TCad_CPS::bbLanMarcaEmergClick()
{
    TConsultaMedicos* m = ConsultaMedicos();
    if (m->Show() != 1) return;
    // An empty or non-numeric code converts to 0, which is taken as no physician chosen, and
    // nothing is booked.
    const int medico = m->A_MEDICOS().trimmed().toInt();
    if (medico == 0) return;
    TRegrasMarcacao(*Dados()).IncluirMarcacaoEmerg(cps("CODIGOCPS").toInt(), medico);
}

void TCad_CPS::BotaoAjudaClick()
{
    const QString endereco = Arquivos::EnderecoAjudaOnline.trimmed();
    if (endereco.isEmpty()) return;
    // The topic is appended with no separator, so the configured address must already end in
    // whatever has to come before it: one ending in "topic=" becomes "topic=58".
    const QString topico = endereco + QStringLiteral("58");
    // When this hook is set it receives the address and replaces the browser altogether; the
    // scheme test below then does not apply.
    if (abreEndereco) {
        abreEndereco(topico);
        return;
    }
    // Only a web address goes to the browser.
    const QUrl url(topico);
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) QDesktopServices::openUrl(url);
}

void TCad_CPS::AcompanhanteShow()
{
    // The editor moves before the checks, so the page has it even when there is no attendance or a
    // new one is still being inserted. In those cases no notes row is opened or begun.
    lateraisMove(m_ui->DBRichEdit3, m_ui->Acompanhante);
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    if (!cps1()->active() || cps1()->isEmpty() || inserindo()) return;
    if (!obs->active()) obs->open();
    // An attendance without its notes row gets one to type into; it is
    // stored only when something was typed.
    if (obs->isEmpty() && obs->state() == db::State::Browse) obs->append();
}

void TCad_CPS::AcompanhanteHide()
{
    // What was typed is kept before the editor changes pages.
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    // The blank row must be cancelled before the test below: cancelling takes it out of Insert, so
    // it is not posted. This concerns new rows only; an existing note that was emptied is in Edit
    // and is posted as empty.
    if (obs->active() && obs->state() == db::State::Insert && regra::tx(obs, "OBSERVACAO").trimmed().isEmpty()) obs->cancel();
    if (obs->active() && (obs->state() == db::State::Edit || obs->state() == db::State::Insert)) obs->post();
    lateraisMove(m_ui->DBRichEdit3, m_ui->TabSheet9);
}

void TCad_CPS::TabSheet10Show()
{
    // The flag was read from the company's record in ligaLaterais and must be exactly "S". A
    // company that does not export, or a session without the financial database, leaves the
    // receivable's frame untouched.
    if (Dados()->xExportarFinanceiro != QLatin1String("S") || !SGBD()->Financeiro) return;
    db::Query q(SGBD()->Financeiro, SGBD()->TransFinanceiro);
    q.setSql(QStringList{QStringLiteral("SELECT NUMEROCPR"), QStringLiteral("FROM CPR1"), QStringLiteral("WHERE DOCUMENTO = :DOCUMENTO")});
    // The receivable is found by its document, "CPS" followed by the attendance's code: attendance
    // 1234 is looked up as "CPS1234".
    q.setParam(QStringLiteral("DOCUMENTO"), QStringLiteral("CPS") + cps("CODIGOCPS"));
    q.open();
    if (!q.isEmpty()) m_ui->FrCPR1->LoadCPR(regra::inteiro(&q, "NUMEROCPR"));
}

void TCad_CPS::TabSheet11Show()
{
    // Closing first forces the query to run again, so the list is read afresh each time the page
    // is shown.
    EscalaMedica->close();
    EscalaMedica->open();
}
