/*
 * Adds to two pages of the inpatient record what goes around their evolution panels: sub-pages,
 * two read-only lists and a column of charge buttons. The constructor builds the widgets and
 * leaves both queries closed; carrega then receives the page shown and the attendance, and
 * carregaSubpaginas opens the query whose list is on screen. The attendance kept by carrega feeds
 * the patient lookup, the address of the web form and the charge. A button holds its procedure in
 * the property "tag", written by carrega and read by BitFisio1Click, which works on the window's
 * own Evolucao dataset.
 */
#include "inpatient_record/PaginaFisio.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QDesktopServices>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QWidget>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/UtilJanelas.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Program name whose INCLUIR right BitFisio1Click asks for first, before it turns to the right of
// the window.
const char* const kFisioPrograma = "Evolucao de Fisioterapia";

}  // namespace

namespace {

// Moves what a page holds into the first sub-page of a new page control.
QTabWidget* fisioSubpaginas(QWidget* pagina, QWidget* painel, const char* nome, const QString& titulo)
{
    // The panel moves only when the page has a layout: it leaves that layout, goes into the first
    // sub-page, and the new page control takes its place. With a null panel the first sub-page is
    // created empty, and without a layout the panel stays where it is.
    auto* paginas = new QTabWidget(pagina);
    paginas->setObjectName(QLatin1String(nome));
    auto* primeira = new QWidget;
    auto* camada = new QVBoxLayout(primeira);
    camada->setContentsMargins(0, 0, 0, 0);
    if (painel && pagina->layout()) {
        pagina->layout()->removeWidget(painel);
        camada->addWidget(painel);
    }
    if (pagina->layout()) pagina->layout()->addWidget(paginas);
    paginas->addTab(primeira, titulo);
    return paginas;
}

}  // namespace

// Order matters for the panels: the buttons are first placed inside `painel`, which then moves
// whole into the first sub-page of PageControl5. The object is a child of the window, and its
// queries run in the window's transaction. Nothing is read from the two queries here; that waits
// for carrega or a change of sub-page.
TFisioProntuario::TFisioProntuario(TCad_Enfermagem* janela, QWidget* pagina, QWidget* painel, QWidget* psicologia, QWidget* painelPsicologia)
    : QObject(janela), m_janela(janela), m_pagina(pagina), m_psicologia(psicologia), m_principal(janela->pagina("PageControl1"))
{
    TSGBD& s = *SGBD();
    // A replaceable function, so that SpeedButton11Click can be run without starting a browser.
    abreEndereco = [](const QUrl& u) { QDesktopServices::openUrl(u); };
    // The patient's web physiotherapy records, of every attendance, newest first.
    Fisioterapia = new db::Query(s.Fatura, janela->Transacao, this);
    Fisioterapia->setObjectName(QStringLiteral("Fisioterapia"));
    // The inner joins go from the record through its attendance to the patient, so one CODIGOPAC
    // brings the records of several attendances. The user who locked the record comes by a left
    // join, since a record without a match in USER_TRAVA must still be listed.
    Fisioterapia->setSql(QStringList{QStringLiteral("SELECT F.CODIGO, F.CODIGOCPS, F.TRAVAR, P.A_NOME, F.USER1, F.DATAUSER1, U.A_NOME AS NOMEUSUARIO"),
                                     QStringLiteral("FROM EVOLUCAOFISIO F INNER JOIN CPS1 C ON (C.CODIGOCPS = F.CODIGOCPS)"),
                                     QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN USUARIOS U ON (U.CODIGO = F.USER_TRAVA)"),
                                     QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY F.CODIGO DESC")});
    // Every psychology evolution, of every attendance and patient, newest first.
    Psicologia = new db::Query(s.Fatura, janela->Transacao, this);
    Psicologia->setObjectName(QStringLiteral("Psicologia"));
    // TIPO '6' is what restricts EVOLUCAOENF to the evolutions of this list. The statement takes
    // no parameter, so it needs no attendance before opening. The inner join on USER1 leaves out
    // an evolution whose author has no row in USUARIOS.
    Psicologia->setSql(QStringList{QStringLiteral("SELECT E.CODIGOCPS, E.EVOLUCAO, E.DATAHORA, E.CONTEUDO, U.A_NOME"),
                                   QStringLiteral("FROM EVOLUCAOENF E INNER JOIN CPS1 C ON (C.CODIGOCPS = E.CODIGOCPS)"),
                                   QStringLiteral("INNER JOIN USUARIOS U ON (U.CODIGO = E.USER1)"), QStringLiteral("WHERE E.TIPO = '6'"),
                                   QStringLiteral("ORDER BY E.DATAHORA DESC")});
    Psicologia->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // CONTEUDO is stored as formatted text, which a grid cell would show with its markup. The grid
    // therefore shows this calculated field, filled row by row below and never written to the
    // table.
    Psicologia->addCalculatedField(QStringLiteral("TEXTO"), db::FieldType::String, 10000);
    Psicologia->onCalcFields = [](db::Query& q) {
        // After the RTF conversion, paragraph tags and one accent entity may still be in the text
        // and are replaced here. If the conversion returns "<p>&Aacute;gua</p>", the cell shows
        // "Água".
        QString t = core::TextoDoRTF(regra::tx(&q, "CONTEUDO"), false);
        t = core::SubstituiTexto(t, QStringLiteral("<p>"), QString());
        t = core::SubstituiTexto(t, QStringLiteral("</p>"), QString());
        t = core::SubstituiTexto(t, QStringLiteral("&Aacute;"), QStringLiteral("Á"));
        regra::poe(&q, "TEXTO", t);
    };

    // The scroll area keeps a fixed width and scrolls its column of buttons, so ten of them never
    // force the panel to grow in height.
    auto* caixa = new QScrollArea(painel);
    caixa->setObjectName(QStringLiteral("ScrollBoxFisio"));
    caixa->setFixedWidth(150);
    caixa->setWidgetResizable(true);
    auto* dentro = new QWidget;
    auto* coluna = new QVBoxLayout(dentro);
    coluna->setContentsMargins(2, 2, 2, 2);
    coluna->setSpacing(1);
    // The ten buttons are made once and reused for whatever insurer comes. They start hidden with
    // tag 0, the value that means "no procedure" to the click handler, and m_botoes keeps them in
    // screen order for carrega to fill from the top.
    for (int i = 1; i <= 10; ++i) {
        auto* b = new QPushButton(dentro);
        b->setObjectName(QStringLiteral("BitFisio%1").arg(i));
        b->setFixedSize(124, 25);
        b->setProperty("tag", 0);
        b->hide();
        // The button itself is captured, so one handler serves all ten and reads the procedure
        // from the one pressed.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BitFisio1Click(b); }));
        coluna->addWidget(b);
        m_botoes << b;
    }
    // The stretch takes up the height left over and keeps the visible buttons together at the top.
    coluna->addStretch(1);
    caixa->setWidget(dentro);
    // Beside the list and editor of the physiotherapy evolutions.
    QLayout* camada = painel->layout();
    // The splitter holding the list and editor is looked up by object name, so renaming it
    // elsewhere sends this code to the second branch, where the buttons go below the panel's
    // content instead of beside it.
    QSplitter* divisor = painel->findChild<QSplitter*>(QStringLiteral("Split_DBAltGrid4"));
    if (camada && divisor) {
        // The splitter leaves the vertical layout before it is placed in the new horizontal row.
        // There it has the stretch, so extra width goes to the evolutions and not to the buttons.
        camada->removeWidget(divisor);
        auto* linha = new QWidget(painel);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        divisor->setParent(linha);
        h->addWidget(divisor, 1);
        h->addWidget(caixa);
        camada->addWidget(linha);
    } else if (camada) {
        camada->addWidget(caixa);
    }

    PageControl5 = fisioSubpaginas(pagina, painel, "PageControl5", QStringLiteral("Evolução de Fisioterapia"));
    TabSheet24 = new QWidget;
    TabSheet24->setObjectName(QStringLiteral("TabSheet24"));
    auto* web = new QVBoxLayout(TabSheet24);
    web->setContentsMargins(2, 2, 2, 2);
    DBGrid20 = new ui::DBGrid(TabSheet24);
    DBGrid20->setObjectName(QStringLiteral("DBGrid20"));
    DBGrid20->setDataSource(new db::DataSource(Fisioterapia, this));
    DBGrid20->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 70},
                          {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                          {QStringLiteral("TRAVAR"), QStringLiteral("Travado"), 60},
                          {QStringLiteral("A_NOME"), QStringLiteral("Paciente"), 280},
                          {QStringLiteral("USER1"), QStringLiteral("Usuário"), 60},
                          {QStringLiteral("DATAUSER1"), QStringLiteral("Data"), 130},
                          {QStringLiteral("NOMEUSUARIO"), QStringLiteral("Travado por"), 200}});
    // Rows are selected whole and not edited, because SpeedButton11Click works on the record under
    // the cursor.
    DBGrid20->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid20->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*DBGrid20);
    web->addWidget(DBGrid20, 1);
    auto* admissao = new QPushButton(QStringLiteral("Exibir Admissão"), TabSheet24);
    admissao->setObjectName(QStringLiteral("SpeedButton11"));
    admissao->setFixedHeight(40);
    connect(admissao, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton11Click(); }));
    web->addWidget(admissao);
    PageControl5->addTab(TabSheet24, QStringLiteral("Fisioterapia WEB"));

    PageControl12 = fisioSubpaginas(psicologia, painelPsicologia, "PageControl12", QStringLiteral("Evolução"));
    TabListagem = new QWidget;
    TabListagem->setObjectName(QStringLiteral("TabListagemPsicologia"));
    auto* lista = new QVBoxLayout(TabListagem);
    lista->setContentsMargins(2, 2, 2, 2);
    auto* titulo = new QLabel(QStringLiteral("Listagem de Todas Evoluções"), TabListagem);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lista->addWidget(titulo);
    DBGrid25 = new ui::DBGrid(TabListagem);
    DBGrid25->setObjectName(QStringLiteral("DBGrid25"));
    DBGrid25->setDataSource(new db::DataSource(Psicologia, this));
    DBGrid25->setColumns({{QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                          {QStringLiteral("EVOLUCAO"), QStringLiteral("Evolução"), 80},
                          {QStringLiteral("DATAHORA"), QStringLiteral("Data"), 90},
                          {QStringLiteral("TEXTO"), QStringLiteral("Texto"), 700},
                          {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 200}});
    DBGrid25->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid25->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*DBGrid25);
    lista->addWidget(DBGrid25, 1);
    PageControl12->addTab(TabListagem, QStringLiteral("Listagem"));
    // The connection's context is TabSheet24 and not this object, so the handler is disconnected
    // once that page is destroyed, even while this object still exists during the closing of the
    // window.
    for (QTabWidget* t : {PageControl5, PageControl12})
        connect(t, &QTabWidget::currentChanged, TabSheet24, [this] { ui::runGuarded([this] { carregaSubpaginas(); }); });
}

// Runs from carrega and from both sub-page controls. It closes both queries and reopens one only
// if its list is really on screen, so an unseen list costs no reading and a list shown again is
// read afresh.
void TFisioProntuario::carregaSubpaginas()
{
    // The guarded pointer becomes null when the main page control is destroyed; a late change of
    // sub-page then ends here.
    if (!m_principal) return;
    QWidget* atual = m_principal->currentWidget();
    Fisioterapia->close();
    // Three conditions must hold together: the main page is the physiotherapy one, its web
    // sub-page is in front, and an attendance is loaded. Otherwise the query stays closed, as left
    // by the line above.
    if (atual == m_pagina && PageControl5->currentWidget() == TabSheet24 && !m_atendimento.isEmpty()) {
        db::Query q(SGBD()->Fatura, m_janela->Transacao);
        q.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
        q.setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
        q.open();
        // The list goes by patient while the window knows the attendance, hence the lookup first.
        // An attendance that is not found gives -1 in place of a patient code.
        Fisioterapia->setParam(QStringLiteral("CODIGOPAC"), q.isEmpty() ? -1 : q.field(0)->asInteger());
        Fisioterapia->open();
    }
    // Closed before the test, so a user refused the right is left with an empty list and not with
    // rows read earlier. The right is the last condition, asked only when "Listagem" is in front.
    Psicologia->close();
    // Every patient's psychology evolutions: only for those with the psychology service's right.
    if (atual == m_psicologia && PageControl12->currentWidget() == TabListagem &&
        ChecaAcessoPrograma(QStringLiteral("Evolucao do Servico Psicologia"), 0, 0, 0, QStringLiteral("P")))
        Psicologia->open();
}

void TFisioProntuario::SpeedButton11Click()
{
    const QString parametro = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    // The last address read is kept, so the button goes on working if a later reading of the
    // parameter comes back empty. The warning appears only when none has been read since the
    // window opened.
    if (!parametro.isEmpty()) m_endereco = parametro;
    if (m_endereco.isEmpty()) {
        ui::warning(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de Admissao Fisioterapia"));
        return;
    }
    // The query is closed whenever its sub-page is not shown, so both tests are needed before a
    // field of the current record is read.
    if (!Fisioterapia->active() || Fisioterapia->isEmpty()) return;
    const QString endereco = m_endereco + QStringLiteral("/vantelo/fichas/Admissao_Fisioterapia.asp?LOG=N&ASSINATURA=S&TRAVAR=N&CODIGOCPS=") +
                             QString::number(m_atendimento.toLongLong()) + QStringLiteral("&CODIGO=") +
                             QString::number(regra::inteiro(Fisioterapia, "CODIGO"));
    if (abreEndereco) abreEndereco(QUrl(endereco));
}

// The sub-pages are refreshed for whatever page is shown, since leaving a page must also close its
// list. The buttons are rebuilt only for the physiotherapy page.
void TFisioProntuario::carrega(QWidget* pagina, const QString& atendimento)
{
    m_atendimento = atendimento.trimmed();
    carregaSubpaginas();
    if (pagina != m_pagina) return;
    // Clearing comes before the query, so an attendance that is not found leaves no button of the
    // previous insurer on screen. The loop further down then shows just as many buttons as there
    // are procedures: with three, the other seven stay hidden.
    for (QPushButton* b : m_botoes) {
        b->hide();
        b->setToolTip(QString());
        b->setProperty("tag", 0);
    }
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
    q.open();
    if (q.isEmpty()) return;
    const QList<cobrancaproc::Botao> lista =
        cobrancaproc::ProcedimentosDoConvenio(q.field(0)->asInteger(), int(m_botoes.size()), cobrancaproc::Tabela::Fisioterapia);
    for (int i = 0; i < lista.size() && i < m_botoes.size(); ++i) {
        QPushButton* b = m_botoes[i];
        b->setText(lista[i].codigo);
        // The code travels as a number. Text that is not a whole number converts to 0, and the
        // click handler ignores such a button.
        b->setProperty("tag", lista[i].codigo.toLongLong());
        b->setToolTip(lista[i].dica);
        b->show();
    }
}

// Finds the professional linked to the logged user, on whose behalf the charge is made. It returns
// 0 when the user has no row or no professional linked.
int TFisioProntuario::profissional() const
{
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.toInt());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
}

// Checks come first, then the saving of a new evolution, then the charge, then the note in the
// text. The state of the evolution at the moment of the click is remembered, because saving
// changes it and the later steps still depend on it.
void TFisioProntuario::BitFisio1Click(QPushButton* botao)
{
    const qint64 tag = botao->property("tag").toLongLong();
    if (tag == 0) return;
    db::DataSet* ev = m_janela->Evolucao;
    // The charge takes its date and time from the evolution's DATAHORA, so an open dataset with
    // that field filled is required.
    if (!ev->active() || regra::campo(ev, "DATAHORA")->isNull()) {
        ui::information(QStringLiteral("Favor adicionar primeiro uma evolução!"));
        return;
    }
    const int cps = m_atendimento.toInt();
    if (!cobrancaproc::ConvenioCobraPorBotao(cps)) return;
    // The INCLUIR right of the physiotherapy program is enough by itself; without it, the same
    // right is demanded for the window.
    if (!DireitoPrograma(QString::fromUtf8(kFisioPrograma), "INCLUIR")) ExigeDireito(m_janela, "INCLUIR");
    // A new evolution is saved first, so a refused save leaves no charge behind.
    const bool nova = ev->state() == db::State::Insert;
    const bool escrevendo = nova || ev->state() == db::State::Edit;
    if (nova) {
        m_janela->ActGravarExecute();
        // Anything other than Browse means the evolution was not stored, and the method leaves
        // before charging.
        if (ev->state() != db::State::Browse) return;
    }
    const cobrancaproc::Procedimento p = cobrancaproc::DoTag(tag);
    const QString nome = cobrancaproc::Lanca(cps, p, regra::campo(ev, "DATAHORA")->asDateTime(), profissional());
    // With the evolution merely being viewed, the charge is made and its text stays as it was.
    if (escrevendo) {
        // The evolution being written notes the charge at the end of its text.
        if (nova) ev->edit();
        // The note starts on a line of its own: group "03", code "12" and name "X" give "0312 -
        // X". A new evolution was saved above, so it is reopened for this and saved again. One
        // already being edited stays in editing, with the note in it, until the user saves.
        regra::poe(ev, "CONTEUDO", cobrancaproc::AnotaNoTexto(regra::tx(ev, "CONTEUDO"), QStringLiteral("\r\n") + p.grupoSus + p.codigoAmb +
                                                                                               QStringLiteral(" - ") + nome));
        if (nova) m_janela->ActGravarExecute();
    }
    ui::information(QStringLiteral("Cobrança Efetuada com sucesso!"));
}
