// The exams page of the physician's record beyond the request grid: the
// quick buttons of the common exams and the packages, the patient's exam
// reports with their search and web viewer, the print of the external
// requests and its advanced signature.
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "clinical_documents/Exames.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

namespace {

QString cadCpsMedPacTx(db::Query* q, const char* campo) { return receita::campo(q, campo); }

// Callers treat zero or less as no attendance selected.
int cadCpsMedPacAtendimento() { return receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS"); }

// The shared insurer list standing on the attendance's insurer.
void cadCpsMedPacConvenio()
{
    // The list is shared, so it is opened on demand and its cursor is moved only when it stands on
    // another insurer. Callers run this before they read any column of the insurer.
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    const QVariant convenio = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value();
    if (cadCpsMedPacTx(DadosConvenios()->Convenio, "CONVENIO") != convenio.toString().trimmed())
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

void cadCpsMedPacNaoIncluido(const QString& codigo)
{
    ui::error(QStringLiteral("Codigo ") + codigo + QStringLiteral(" não incluido") + u'\r' + QStringLiteral("Favor Verificar"));
}

// Each element becomes one line of the statement, and neighbouring literals without a comma form a
// single element. The WHERE is therefore element 8, which wPesqExameChange replaces by that index;
// a line added before it means changing the index there too. The LEFT JOIN keeps exams that have
// no report yet.
const char* const kCadCpsMedPacLaudos[] = {
    "SELECT DISTINCT CPS2.INDICE, L.INDICE AS NUMLAUDO, Cps2.DATA, Cps2.HORA, L.ASSINATURA1, Medicos.A_NOME AS NOMEPROFISSIONAL, "
    "S.A_NOME AS NOMEPROCEDIMENTO, C1.CODIGOPLA,",
    "S.LAB, S.A_TIPO, CPS2.MATCOLETA, Cps2.CREMEBSOL, COALESCE(CPS2.GRUPOSUS,'00')||Cps2.CODIGOAMB AS CODIGOAMB, "
    "COALESCE(Cps2.DHE,'N') AS DHE, CPS2.ESPECIALIDADE,",
    "CPS2.MATERIAL, CPS2.MNM, CPS2.CID, CPS2.CODIGOCPS2, CPS2.STATUS_LAB, (SELECT FIRST 1 CODIGOCPS2 FROM CPSLAUDO2 WHERE "
    "CODIGOCPS2=CPS2.INDICE)  AS LAUDADO",
    "FROM CPS2",
    "INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=Cps2.CODIGOCPS2)",
    "INNER JOIN SERVICOS S ON (S.CODIGOSERV=Cps2.CODIGOSERV)",
    "INNER JOIN MEDICOS Medicos ON (Cps2.A_MEDICOS=Medicos.A_MEDICOS)",
    "LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2=CPS2.INDICE)",
    "WHERE C1.CODIGOPAC=:CODIGOPAC AND ( (S.A_TIPO='E') or (S.A_TIPO='R') or (S.A_TIPO='Q') or (S.A_TIPO='U'))",
    "ORDER BY CPS2.CODIGOCPS2 DESC"};

}  // namespace

// Gives the code to request for a fixed button under the insurer's table. The tests go from the
// most specific to the general: the name's prefix, then type 10, then a CBHPM table, then the
// older codes. The tag 40805018 means the chest X-ray and any other tag is handled as the ECG.
QString CodigoBotaoExameFixo(int tag, const QString& nomeConvenio, int fromConvenio, const QString& tabCbhpm)
{
    const bool torax = tag == 40805018;
    // Compares the first eight characters in exact case, so a longer name with this beginning
    // matches too.
    if (nomeConvenio.left(8) == QLatin1String("PLANSERV")) return torax ? QStringLiteral("32050178") : QStringLiteral("20010010");
    if (fromConvenio == 10) return torax ? QStringLiteral("04030170") : QStringLiteral("11020036");
    // Blank and "0" both count as having no CBHPM table. With "5" the chest button gives its own
    // tag, "40805018"; with "0" it falls through to "32050038".
    if (!tabCbhpm.trimmed().isEmpty() && tabCbhpm.trimmed() != QLatin1String("0")) return QString::number(tag);
    return torax ? QStringLiteral("32050038") : QStringLiteral("20010010");
}

// Turns the number of a fee table's standard into a column of TABHONREL: "6" gives CBHPM04.
// Numbers outside the list, such as "7", give an empty string, which the caller has to handle. A
// column added here must also be in the SELECT of BitBtn43Click.
QString ColunaEdicaoTabHonRel(const QString& padrao)
{
    static const char* const colunas[][2] = {{"1", "AMB90"},   {"2", "AMB92"},   {"3", "AMB96"}, {"4", "AMB99"},
                                             {"5", "CBHPM03"}, {"6", "CBHPM04"}, {"8", "SUS"}};
    for (const auto& c : colunas)
        if (padrao.trimmed() == QLatin1String(c[0])) return QLatin1String(c[1]);
    return {};
}

// Adds the quick buttons to the request page and the reports page beside it, then fills the
// package buttons from the database. PageControl4 has to exist already, with the request page
// first and a layout named layoutSolicitacao in it.
void TCad_CPSMed::ligaPacotes()
{
    QWidget* solicitacao = PageControl4->widget(0);
    auto* meio = solicitacao->findChild<QHBoxLayout*>(QStringLiteral("layoutSolicitacao"));
    auto* grupo = new QGroupBox(QStringLiteral("Proc./Exames Comuns"), solicitacao);
    grupo->setObjectName(QStringLiteral("GroupExamesComuns"));
    auto* gl = new QVBoxLayout(grupo);
    const auto botao = [grupo, gl](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, grupo);
        b->setObjectName(QLatin1String(nome));
        gl->addWidget(b);
        return b;
    };
    BitBtn42 = botao("BitBtn42", QStringLiteral("E.C.G."));
    // The tag is the exam's code in the CBHPM table. BitBtn41Click reads it from the property, and
    // CodigoBotaoExameFixo translates it for the other tables.
    BitBtn42->setProperty("Tag", 40101010);
    BitBtn41 = botao("BitBtn41", QStringLiteral("Torax P.A."));
    BitBtn41->setProperty("Tag", 40805018);
    // The package buttons start hidden and without text. Their order in this list is the order in
    // which LancamentoPacotePadrao hands out the packages.
    for (const char* nome : {"BitBtn32", "BitBtn33", "BitBtn49", "BitBtn47", "BitBtn48", "BitBtn46", "BitBtn43", "BitBtn30",
                             "BitBtn31", "BitBtn8"}) {
        QPushButton* b = botao(nome, QString());
        b->hide();
        BotoesPacote << b;
        // The button is captured by value, because the loop variable no longer exists when the
        // click arrives.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BitBtn43Click(b); }));
    }
    gl->addStretch(1);
    assinaturaexames = new QPushButton(QStringLiteral("Assinatura Avançada"), grupo);
    assinaturaexames->setObjectName(QStringLiteral("assinaturaexames"));
    gl->addWidget(assinaturaexames);
    meio->addWidget(grupo);
    for (QPushButton* b : {BitBtn41, BitBtn42}) connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BitBtn41Click(b); }));
    connect(assinaturaexames, &QPushButton::clicked, this, ui::guarded([this] { assinaturaexamesClick(); }));

    // The patient's exam reports.
    auto* laudos = new QWidget;
    // The handler of currentChanged below recognises the page by this name, so the two have to
    // change together.
    laudos->setObjectName(QStringLiteral("TabSheet24"));
    auto* ll = new QVBoxLayout(laudos);
    auto* busca = new QHBoxLayout;
    wPesqExame = new QLineEdit(laudos);
    wPesqExame->setObjectName(QStringLiteral("wPesqExame"));
    wPesqExame->setPlaceholderText(QStringLiteral("Pesquisa"));
    auto* exibir = new QPushButton(QStringLiteral("Exibir laudo"), laudos);
    exibir->setObjectName(QStringLiteral("SpeedButton58"));
    busca->addWidget(wPesqExame, 1);
    busca->addWidget(exibir);
    ll->addLayout(busca);
    DBGridExamesSolicitados = new ui::DBGrid(laudos);
    DBGridExamesSolicitados->setObjectName(QStringLiteral("DBGridExamesSolicitados"));
    ll->addWidget(DBGridExamesSolicitados, 1);
    // Inserted at position 1, so the request page keeps position 0. The tab widget takes ownership
    // of the page, which was created without a parent.
    PageControl4->insertTab(1, laudos, QStringLiteral("Laudos"));
    LAUDOSLAB = new db::Query(this);
    NaPrincipal(*LAUDOSLAB);
    QStringList sql;
    for (const char* l : kCadCpsMedPacLaudos) sql << QString::fromUtf8(l);
    // Set as a list of lines, not as one text, so that the search can later exchange a single
    // line.
    LAUDOSLAB->setSql(sql);
    auto* fonte = new db::DataSource(LAUDOSLAB, this);
    DBGridExamesSolicitados->setDataSource(fonte);
    DBGridExamesSolicitados->setColumns({ui::GridColumn{QStringLiteral("CODIGOCPS2"), QStringLiteral("Atend."), 60},
                                         ui::GridColumn{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                                         ui::GridColumn{QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                                         ui::GridColumn{QStringLiteral("CODIGOAMB"), QStringLiteral("Código"), 90},
                                         ui::GridColumn{QStringLiteral("NOMEPROCEDIMENTO"), QStringLiteral("Procedimento"), 240},
                                         ui::GridColumn{QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Profissional"), 160},
                                         ui::GridColumn{QStringLiteral("LAB"), QStringLiteral("Lab"), 40},
                                         ui::GridColumn{QStringLiteral("ASSINATURA1"), QStringLiteral("Assinatura"), 80}});
    // The typed text is put in capitals before it is searched. setText moves the cursor to the
    // end, so the position is saved and restored; otherwise typing in the middle of a word would
    // jump. The blocker keeps the field's signals quiet during the replacement.
    connect(wPesqExame, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QSignalBlocker b(wPesqExame);
        const int pos = wPesqExame->cursorPosition();
        wPesqExame->setText(t.toUpper());
        wPesqExame->setCursorPosition(pos);
        ui::runGuarded([this] { wPesqExameChange(); });
    });
    connect(exibir, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton58Click(); }));
    // Entering the reports page runs the search again, so the list belongs to the patient of that
    // moment. Entering the request page opens CPS6 if it is still closed.
    connect(PageControl4, &QTabWidget::currentChanged, this, [this] {
        ui::runGuarded([this] {
            QWidget* p = PageControl4->currentWidget();
            if (p && p->objectName() == QLatin1String("TabSheet24")) wPesqExameChange();
            else if (p && p->objectName() == QLatin1String("tsSolicitacao") && !DadosConta()->CPS6->active()) DadosConta()->CPS6->open();
        });
    });
    // Guarded, so that a failure to read the packages is reported without breaking the set-up of
    // the window.
    ui::runGuarded([this] { LancamentoPacotePadrao(); });
}

void TCad_CPSMed::LancamentoPacotePadrao()
{
    // All buttons are emptied first, so a repeated call leaves no package from the earlier one.
    for (QPushButton* b : BotoesPacote) {
        b->setText(QString());
        b->hide();
    }
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGO, NOME FROM BOTAOEXAME"), QStringLiteral("ORDER BY NOME"), QStringLiteral("ASC")});
    q.open();
    // Stops at the end of the buttons or of the rows, whichever comes first. With ten buttons,
    // four rows leave six hidden, and of thirteen rows the last three by name are not shown.
    for (int i = 0; i < BotoesPacote.size() && !q.eof(); ++i, q.next()) {
        QPushButton* b = BotoesPacote[i];
        b->setText(cadCpsMedPacTx(&q, "NOME"));
        // BitBtn43Click uses this number as the key of the package.
        b->setProperty("Tag", cadCpsMedPacTx(&q, "CODIGO").toInt());
        // A row with an empty name still takes its button, which stays hidden.
        b->setVisible(!b->text().isEmpty());
    }
}

// Adds one request with the given code to CPS6. If it is refused, the unfinished row is dropped
// and the exception goes on, so each caller decides whether the user is told.
void TCad_CPSMed::postaPedido(const QString& codigo)
{
    db::DataSet* pedidos = DadosConta()->CPS6;
    if (!pedidos->active()) pedidos->open();
    pedidos->append();
    try {
        pedidos->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(codigo);
        pedidos->post();
    } catch (...) {
        // The cancel brings the dataset back to browsing, which the next append of a package
        // relies on. It is skipped if the dataset is already there.
        if (pedidos->state() != db::State::Browse) pedidos->cancel();
        throw;
    }
}

void TCad_CPSMed::BitBtn41Click(QPushButton* botao)
{
    if (cadCpsMedPacAtendimento() <= 0) return;
    // Has to come before the three reads below, which take their values from the row on which the
    // insurer list stands.
    cadCpsMedPacConvenio();
    const int tag = botao->property("Tag").toInt();
    const QString nome = cadCpsMedPacTx(DadosConvenios()->Convenio, "A_NOME");
    const int tipo = receita::campoInteiro(DadosConvenios()->Convenio, "FROMCONVENIO");
    const QString codigo = CodigoBotaoExameFixo(tag, nome, tipo, cadCpsMedPacTx(DadosConvenios()->Convenio, "TABCBHPM"));
    // This insurer's refusals reach the user as the dataset says them.
    if (nome.left(8) == QLatin1String("PLANSERV")) {
        postaPedido(codigo);
        return;
    }
    try {
        postaPedido(codigo);
    } catch (...) {
        if (tipo == 10)
            ui::error((tag == 40805018 ? QStringLiteral("Codigo 02.04.03.017-0 (Torax P.A) não incluido")
                                       : QStringLiteral("Codigo 02.11.02.003-6 (ECG) não incluido")) +
                      u'\r' + QStringLiteral("Favor Verificar"));
        else
            cadCpsMedPacNaoIncluido(codigo);
    }
}

// Requests the exams of a package in three steps: the items of PACOTE5 converted to the insurer's
// fee table, those of PACOTE3 kept for this insurer, and those of PACOTE4 for any insurer. The
// steps share one transaction unit, stored at the end.
void TCad_CPSMed::BitBtn43Click(QPushButton* botao)
{
    const int cps = cadCpsMedPacAtendimento();
    if (cps <= 0) return;
    const int pacote = botao->property("Tag").toInt();
    db::Query cab;
    NaPrincipal(cab);
    cab.setSql(QStringLiteral("select PACOTE, NOME, GRUPO, ANTIBIOTICO from PACOTE1 WHERE PACOTE = :PACOTE"));
    cab.setParam(QStringLiteral("PACOTE"), pacote);
    cab.open();
    // Checked before the transaction unit begins, so an unknown package ends here with nothing
    // posted.
    if (cab.isEmpty()) {
        ui::error(QStringLiteral("Pacote não Encontrado!"));
        return;
    }
    cadCpsMedPacConvenio();
    const QString convenio = cadCpsMedPacTx(DadosConvenios()->Convenio, "CONVENIO");
    const QString tabhon = cadCpsMedPacTx(DadosConvenios()->Convenio, "TABHON");
    // Each refused item is told and the next one tried; what went in is stored together.
    const auto tenta = [this](const QString& codigo, bool avisa) {
        try {
            postaPedido(codigo);
        } catch (...) {
            if (avisa) cadCpsMedPacNaoIncluido(codigo);
        }
    };
    // Opened before the first post and stored after the last, so an exception that leaves the
    // method, for example from one of the queries, skips the store.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    db::Query itens;
    NaPrincipal(itens);
    itens.setSql(QStringLiteral("SELECT A_CODAMB FROM PACOTE5 WHERE PACOTE = :PACOTE ORDER BY INDICE"));
    itens.setParam(QStringLiteral("PACOTE"), pacote);
    for (itens.open(); !itens.eof(); itens.next()) {
        db::Query rel;
        NaPrincipal(rel);
        // The package holds CBHPM04 codes, and the row found here carries the equivalents in the
        // other tables. If the insurer's standard is "2", the code posted is the one in AMB92;
        // with "6" the code stays the same.
        rel.setSql(QStringLiteral("SELECT FIRST 1 AMB90, AMB92, AMB96, AMB99, CBHPM03, CBHPM04, SUS FROM TABHONREL WHERE CBHPM04 = :CODIGO"));
        rel.setParam(QStringLiteral("CODIGO"), cadCpsMedPacTx(&itens, "A_CODAMB"));
        rel.open();
        if (rel.isEmpty()) {
            ui::warning(QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.") + u'\r' +
                        QStringLiteral("Favor comunicar ao CPD. Pacote:") + QString::number(pacote));
            // An item without an equivalent is reported and left out; the remaining items are
            // still tried.
            continue;
        }
        db::Query tabela;
        NaPrincipal(tabela);
        tabela.setSql(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :NUMERO"));
        tabela.setParam(QStringLiteral("NUMERO"), tabhon.toInt());
        tabela.open();
        // An empty TABHON becomes 0 in the parameter above, so it is tested on its own: a table
        // numbered 0 must not pass for the insurer's table.
        if (tabhon.isEmpty() || tabela.isEmpty()) {
            ui::warning(QStringLiteral("Não encontrei tabela de Honorários para o convênio") + u'\r' + cadCpsMedPacTx(DadosConvenios()->Convenio, "A_NOME") +
                        u'\r' + QStringLiteral("Favor comunicar ao Faturamento. Tabela:") + tabhon);
            continue;
        }
        const QString coluna = ColunaEdicaoTabHonRel(cadCpsMedPacTx(&tabela, "PADRAO"));
        const QString codigo = coluna.isEmpty() ? QString() : cadCpsMedPacTx(&rel, coluna.toLatin1().constData());
        // Reached when the standard has no column or when the column is blank for this exam. The
        // item is then skipped without a message.
        if (codigo.isEmpty()) continue;
        db::Query existe;
        NaPrincipal(existe);
        existe.setSql(QStringLiteral("SELECT FIRST 1 SEQUENCIA FROM CPS6 WHERE CODIGOCPS6 = :CPS AND CODIGOAMB = :CODIGO"));
        existe.setParam(QStringLiteral("CPS"), cps);
        existe.setParam(QStringLiteral("CODIGO"), codigo);
        existe.open();
        // A code already requested for this attendance is not requested again. This holds for the
        // items of PACOTE5 only; the two steps below post without looking.
        if (existe.isEmpty()) tenta(codigo, true);
    }
    // The whole list is posted once per kit: three codes with quantidadeKit 2 make six requests,
    // and 0 makes none. The items of PACOTE5 above do not depend on this quantity.
    for (int vez = 0; vez < quantidadeKit; ++vez) {
        db::Query porConvenio;
        NaPrincipal(porConvenio);
        porConvenio.setSql(QStringLiteral("SELECT CODIGOAMB FROM PACOTE3 WHERE PACOTE = :PACOTE AND CONVENIO = :CONVENIO ORDER BY INDICE"));
        porConvenio.setParam(QStringLiteral("PACOTE"), pacote);
        porConvenio.setParam(QStringLiteral("CONVENIO"), convenio.toInt());
        for (porConvenio.open(); !porConvenio.eof(); porConvenio.next()) tenta(cadCpsMedPacTx(&porConvenio, "CODIGOAMB"), true);
    }
    for (int vez = 0; vez < quantidadeKit; ++vez) {
        db::Query todos;
        NaPrincipal(todos);
        todos.setSql(QStringLiteral("SELECT CODIGOAMB FROM PACOTE4 WHERE PACOTE = :PACOTE ORDER BY INDICE"));
        todos.setParam(QStringLiteral("PACOTE"), pacote);
        // Refusals in this step are passed over silently, unlike those of the two steps before.
        for (todos.open(); !todos.eof(); todos.next()) tenta(cadCpsMedPacTx(&todos, "CODIGOAMB"), false);
    }
    unidade.store();
}

// Runs the report query again for the current patient, narrowed by the typed text if there is any.
// The query is closed before its statement and parameters change.
void TCad_CPSMed::wPesqExameChange()
{
    LAUDOSLAB->close();
    const QString texto = wPesqExame->text().trimmed();
    // Starts from the constant line each time, so the condition of an earlier search does not pile
    // up or remain after the field is emptied.
    QString linha = QString::fromUtf8(kCadCpsMedPacLaudos[8]);
    // The typed text is a parameter: a quote or a percent sign is searched as typed.
    if (!texto.isEmpty()) {
        linha += QStringLiteral(" AND (S.A_NOME LIKE :BUSCA ESCAPE '\\' )");
        QString e = texto;
        // The backslash has to be doubled first; done later, it would also double the ones added
        // before the percent sign and the underscore. Typing 50%_A gives 50\%\_A, which is then
        // set between two percent signs to match anywhere in the name.
        e.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        // The line naming the parameter goes in before its value is set, and without a search text
        // neither is present.
        LAUDOSLAB->setSqlLine(8, linha);
        LAUDOSLAB->setParam(QStringLiteral("BUSCA"), u'%' + e + u'%');
    } else {
        LAUDOSLAB->setSqlLine(8, linha);
    }
    LAUDOSLAB->setParam(QStringLiteral("CODIGOPAC"), receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOPAC"));
    LAUDOSLAB->open();
}

// Opens the selected report in the web viewer. The address is settled before the row is looked at,
// so a missing address is reported even when the list is empty.
void TCad_CPSMed::SpeedButton58Click()
{
    const QString parametro = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    // A filled parameter replaces the address held by the window; a blank one keeps it.
    if (!parametro.isEmpty()) enderecoweblaudos = parametro;
    if (enderecoweblaudos.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    if (!LAUDOSLAB->active() || LAUDOSLAB->isEmpty()) return;
    const QString tipo = cadCpsMedPacTx(LAUDOSLAB, "A_TIPO");
    // U, Q and R go through as they are. The query admits only one other type, E, and that one is
    // sent as L.
    const QString letra = (tipo == QLatin1String("U") || tipo == QLatin1String("Q") || tipo == QLatin1String("R")) ? tipo : QStringLiteral("L");
    QUrl endereco(enderecoweblaudos.trimmed() + QStringLiteral("/laudos/laudo.asp"));
    QUrlQuery consulta;
    // The value sent as indice is CODIGOCPS2, which the query joins to the attendance's code; it
    // is not the INDICE column of the row.
    consulta.addQueryItem(QStringLiteral("indice"), QString::number(receita::campoInteiro(LAUDOSLAB, "CODIGOCPS2")));
    consulta.addQueryItem(QStringLiteral("TIPO"), letra);
    consulta.addQueryItem(QStringLiteral("LOG"), QStringLiteral("N"));
    // The day comes first and with two digits: 5 March 2024 is sent as 05/03/2024.
    consulta.addQueryItem(QStringLiteral("DATA"), receita::campoData(LAUDOSLAB, "DATA").toString(QStringLiteral("dd/MM/yyyy")));
    endereco.setQuery(consulta);
    if (!AbreEndereco(endereco)) ui::warning(QStringLiteral("Não foi possível abrir o laudo:\r") + endereco.toString());
}

// Fills the exam form, writes the PDF if asked, and then prints or previews in either case. The
// result is false only when a PDF was wanted and there is no folder for it or it could not be
// written.
bool TCad_CPSMed::ImprimeExameExt(const QString& tipo, double cps, double medico, bool pdf)
{
    TExames& forma = Exames();
    // The form is reached by reference and filled here before any output, because the export, the
    // print and the preview below all work from these values.
    forma.NUMCPS = cps;
    forma.MedRespon = medico;
    forma.NotaMed = 0;
    forma.Tipo = tipo;
    forma.Assinatura = receita::assinatura(static_cast<int>(medico));
    if (pdf) {
        const QString base = PastaProntuario();
        // No message is shown here when the folder is not set; the caller only gets false.
        if (base.isEmpty()) return false;
        // The conversion to an integer matters for the names: as a double, 1234567 would be
        // written "1.23457e+06".
        const QString numero = QString::number(static_cast<qint64>(cps));
        const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        // The folder for the signed files gets the same subfolder as the base folder, but only
        // where that parameter is filled.
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + numero);
        QDir(base).mkpath(QStringLiteral("prontuario_") + numero);
        // For attendance 123 the file is prontuario_123/examesprontuario_123.pdf below the base
        // folder. assinaturaexamesClick builds the same names again, so both places have to change
        // together.
        const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + numero + QStringLiteral("/examesprontuario_") + numero +
                                                    QStringLiteral(".pdf"));
        QString erro;
        // The signing page works on this file: a file not written is no success.
        if (!forma.exportaPdf(arquivo, &erro)) {
            ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF dos exames:\r") + arquivo +
                      (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
            return false;
        }
    }
    // Without the check box, or with it unchecked, the form is previewed and not printed.
    if (CheckBox4 && CheckBox4->isChecked()) forma.Print();
    else forma.Preview();
    return true;
}

// Writes the exams of the current attendance to a PDF and opens the signing page on it. A false
// result from ImprimeExameExt ends the method, so the page is not opened without its file.
void TCad_CPSMed::assinaturaexamesClick()
{
    if (!AssinaturaNuvemConfigurada()) return;
    const int cps = cadCpsMedPacAtendimento();
    if (cps <= 0) return ui::information(QStringLiteral("Primeiro Selecione um Paciente na lista"));
    if (!ImprimeExameExt(QStringLiteral("T"), cps, receita::campoInteiro(DadosAtendimento()->CPS1, "MEDRESP"), true)) return;
    const QString numero = QString::number(cps);
    // The path is relative, written with backslashes and without the ".pdf" ending, and its folder
    // and file names match those made by ImprimeExameExt.
    abrePaginaAssinatura(QStringLiteral("\\prontuario_") + numero + QStringLiteral("\\examesprontuario_") + numero);
}
