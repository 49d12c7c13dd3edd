/*
 * Runs the window where a nursing prescription is written: a header record with its items as
 * detail, each item carrying scheduling and checking ticks for the slots of a day. The constructor
 * prepares the data, builds the screen on it, binds the two and then replaces three button
 * handlers of the base class. Items can change only under a stored header and by its author, which
 * the dataset hooks check. A second tab searches the prescriptions and leads back to the form.
 * Printing first offers to remove unscheduled items, and signing starts from the PDF that printing
 * exports.
 */
#include "nursing/Cad_PrescricaoEnf.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <optional>
#include <utility>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Programas.h"
#include "inpatient/OcupLeito.h"
#include "nursing/ListaPrescricaoEnf.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "nursing/ItemPrescEnferm.h"
#include "nursing/PrescricaoEnfRegras.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

const char* const kPrescEnfPrograma = "Prescrição de Enfermagem";

// The columns written back to the header table. A_NOME is shown with them but comes from MEDICOS
// through a join, so it must stay out of this list.
QStringList prescEnfColunasCabecalho()
{
    return {QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("DATAHORA"), QStringLiteral("A_MEDICOS"),
            QStringLiteral("TRATAMENTO"), QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("IP"),
            QStringLiteral("VERSAO"), QStringLiteral("USER2"), QStringLiteral("DATA2"), QStringLiteral("IP1"),
            QStringLiteral("VERSAO1")};
}

// The columns written for an item: seven plain ones and six for each slot, that is who and when
// for both the scheduling tick (APR) and the checking tick (CHK). The STATUS columns are read with
// the rows but are not listed here, so this window does not write them.
QStringList prescEnfColunasItem()
{
    QStringList c{QStringLiteral("INDICE"), QStringLiteral("PRESCRICAO"), QStringLiteral("DESCRICAO"), QStringLiteral("GRUPO"),
                  QStringLiteral("POSOLOGIA"), QStringLiteral("DOSE"), QStringLiteral("OBSERVACAO")};
    for (const char* p : {"APR", "APRUSER", "DATAA", "CHK", "CHKUSER", "DATAC"})
        for (int s = 0; s < prescricaoenf::kSlots; ++s) c << prescricaoenf::coluna(p, s);
    return c;
}

// The object name matters: the constructor finds some of these buttons by it. Auto-default is off
// because, inside a dialog, Qt could otherwise let Enter in a field press a button.
QPushButton* prescEnfBotao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

QLabel* prescEnfBarra(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: #4a6fa5; color: white; font-weight: bold; padding: 2px; }"));
    return l;
}

// The column goes into the "campo" property, which ligaControles later uses to bind the edit to
// the header. A width of zero or less leaves the edit free to grow.
ui::DBEdit* prescEnfCampo(QWidget* pai, const char* nome, const char* coluna, int largura)
{
    auto* e = new ui::DBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setProperty("campo", QLatin1String(coluna));
    if (largura > 0) e->setMaximumWidth(largura);
    return e;
}

}  // namespace

TCad_PrescricaoEnf::TCad_PrescricaoEnf(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("PRESCRICAOENF"), QStringLiteral("P"), QStringLiteral("INDICE"), QString::fromUtf8(kPrescEnfPrograma)},
                      parent)
{
    setObjectName(QStringLiteral("Cad_PrescricaoEnf"));
    setWindowTitle(QStringLiteral("Cadastro de Prescrição de Enfermagem"));
    // The start of the day must be known before aplicaColunas runs below, since the titles of the
    // slot columns are worked out from it.
    m_inicio = prescricaoenf::inicioDoDia();
    // The data comes first: the grids built by montaTela are given their data sources while they
    // are being made.
    montaDados();
    montaTela();
    registro::ligaControles(this, xRegistro);
    // The memo shows a column of the items, not of the header, so it is bound by hand to xFrases.
    MemoItem->setPlainField(true);
    MemoItem->setDataSource(xFrases);
    MemoItem->setDataField(QStringLiteral("DESCRICAO"));
    montaRegistro();
    // This window's own moves and deletion, with its messages.
    const auto refaz = [this](const char* nome, void (TCad_PrescricaoEnf::*fn)()) {
        // The names must match buttons made by montaTela, as the result is used without a test. A
        // renamed button has to be renamed here too.
        auto* b = findChild<QPushButton*>(QLatin1String(nome));
        // Removes the click handlers that montaRegistro connected to this window, so it must come
        // after that call. Without it both the general and the own handler would run on one click.
        disconnect(b, &QAbstractButton::clicked, this, nullptr);
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    refaz("Anterior", &TCad_PrescricaoEnf::AnteriorEnfClick);
    refaz("Proximo", &TCad_PrescricaoEnf::ProximoEnfClick);
    refaz("Excluir", &TCad_PrescricaoEnf::ExcluirEnfClick);
    // The items open once the header is prepared, as their query takes its key. The columns, the
    // list and the button states are then set once by hand, without waiting for a signal.
    Frases->open();
    Protocolo->open();
    aplicaColunas(0);
    AtualizaListagem();
    estadoMudou();
}

TCad_PrescricaoEnf::~TCad_PrescricaoEnf()
{
    // The data sources are children and outlive this class's part of the object. Disconnecting
    // them here keeps a signal sent during their deletion from reaching widgets and members that
    // no longer exist.
    if (xFrases) xFrases->disconnect(this);
    if (xRegistro) xRegistro->disconnect(this);
}

void TCad_PrescricaoEnf::montaDados()
{
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("PrescricaoEnf"));
    // Line 3 is the WHERE line the moves rewrite.
    Registro->setSql(QStringList{QStringLiteral("SELECT P.*, M.A_NOME"), QStringLiteral("FROM PRESCRICAOENF P"),
                                 QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS)"),
                                 QStringLiteral("WHERE P.INDICE = 0"), QStringLiteral("ORDER BY P.INDICE")});
    registro::comandos(Registro, QStringLiteral("PRESCRICAOENF"), QStringLiteral("INDICE"), prescEnfColunasCabecalho());
    // One row is read again with the same join, so the professional's name comes back together
    // with the header's columns.
    Registro->setRefreshSql(QStringLiteral("SELECT P.*, M.A_NOME FROM PRESCRICAOENF P LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS) "
                                           "WHERE P.INDICE = :INDICE"));
    Registro->keyFields = QStringLiteral("INDICE");
    Registro->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRESCRICAOENF"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Both codes are checked at the field, so it makes no difference whether a value is typed,
    // chosen in a search or copied from another prescription.
    Registro->addField(QStringLiteral("CODIGOCPS"))->onValidate = [this](db::Field& f) { validaAtendimento(f.value()); };
    Registro->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) { validaMedico(f.value()); };
    db::Field* data = Registro->addField(QStringLiteral("DATAHORA"));
    data->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    data->editMask = QStringLiteral("!99/99/9999 99:99;1;_");
    data->required = true;
    Registro->addField(QStringLiteral("A_NOME"))->readOnly = true;
    Registro->onNewRecord = [](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        // A preview: the key is drawn at the save.
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PRESCRICAOENF")));
        const QString medico = Dados()->medicoatualsistema.trimmed();
        // An empty text or "0" means that the user has no professional attached; the field is then
        // left for the user to fill. With "12" the new header starts with professional 12.
        if (!medico.isEmpty() && medico != QLatin1String("0")) regra::poe(&ds, "A_MEDICOS", medico.toInt());
        regra::poe(&ds, "DATAHORA", agora);
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "TRATAMENTO", 0);
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
    };
    Registro->beforeEdit = [this](db::DataSet& ds) {
        ExigeDireito(this, "ALTERAR");
        // The author is checked on the value stored, before anything can be changed.
        prescricaoenf::exigeAutor(ds.fieldByName(QStringLiteral("A_MEDICOS"))->value());
    };
    Registro->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        // Checked again at the save, because A_MEDICOS may have been changed meanwhile and because
        // an insertion does not pass through beforeEdit.
        prescricaoenf::exigeAutor(ds.fieldByName(QStringLiteral("A_MEDICOS"))->value());
        // A new header already has its creation stamps from onNewRecord. Only a change goes on to
        // fill the second set.
        if (ds.state() != db::State::Edit) return;
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    xRegistro = new db::DataSource(Registro, this);

    Frases = new db::DataSet(s.Fatura, s.TransFatura, this);
    Frases->setObjectName(QStringLiteral("Frases"));
    // The grid's text of an item is cut by the server: a calculated field
    // would unpack every column of every row the grid reads. The whole care
    // text is a blob, read apart for each row: it is read only for the row
    // shown (below), and the rows come without it.
    QStringList colunas;
    // GRUPO, for example, becomes I.GRUPO, while DESCRICAO becomes a typed NULL under its own
    // name. The field therefore exists in the row with the right type and can be filled later by a
    // refresh.
    for (const QString& c : prescEnfColunasItem())
        colunas << (c == QLatin1String("DESCRICAO") ? QStringLiteral("CAST(NULL AS BLOB SUB_TYPE 1) AS DESCRICAO") : QStringLiteral("I.") + c);
    // Read along with the items, but kept out of the list given to comandos below.
    for (int s = 0; s < prescricaoenf::kSlots; ++s) colunas << QStringLiteral("I.") + prescricaoenf::coluna("STATUS", s);
    Frases->setSql(QStringList{QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                                   QStringLiteral(", CAST(SUBSTRING(I.DESCRICAO FROM 1 FOR 250) AS VARCHAR(250)) AS DESCRICAO1"),
                               QStringLiteral("FROM PRESCRICAOENF1 I"), QStringLiteral("WHERE I.PRESCRICAO = :INDICE"),
                               QStringLiteral("ORDER BY I.INDICE")});
    // DESCRICAO is among the written columns although the rows arrive with NULL in it. An edit
    // must therefore have the stored text in hand before it saves, which is what the refresh query
    // is for.
    registro::comandos(Frases, QStringLiteral("PRESCRICAOENF1"), QStringLiteral("INDICE"), prescEnfColunasItem());
    // Reading a row again reads its text; the other columns are the ones
    // read with the rows, or written by this window (an edit reads its row
    // again as stored before it begins).
    Frases->setRefreshSql(QStringLiteral("SELECT I.DESCRICAO FROM PRESCRICAOENF1 I WHERE I.INDICE = :INDICE"));
    // The row shown gets its text, as stored now, when it becomes the
    // current one; a text is never empty once saved.
    Frases->afterScroll = [this](db::Query& q) {
        // Only a real row at rest is completed: a row in editing must not be read over. The flag
        // stops the refresh from entering here again if it makes the dataset report a move.
        if (m_lendoTexto || q.state() != db::State::Browse || q.recNo() < 0) return;
        db::Field* texto = q.findField(QStringLiteral("DESCRICAO"));
        // A text that is not null has been read already, so going back to a visited row costs no
        // further query.
        if (!texto || !texto->isNull()) return;
        m_lendoTexto = true;
        try {
            Frases->refresh();
        } catch (const db::Error&) {
            // Gone meanwhile: the row stays as listed; an edit of it is refused then.
        }
        m_lendoTexto = false;
    };
    Frases->keyFields = QStringLiteral("INDICE");
    Frases->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRESCRICAOENF1"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* descricao = Frases->addField(QStringLiteral("DESCRICAO"));
    descricao->required = true;
    // DESCRICAO1 is cut by the server only when the rows are read. Repeating the cut at each
    // change keeps the grid's text in step with the memo before the item is saved.
    descricao->onChange = [](db::Field& f) {
        if (db::Field* curto = f.dataSet()->findField(QStringLiteral("DESCRICAO1"))) curto->setValue(f.asString().left(250));
    };
    // Each tick records its author and moment, ticking and unticking alike.
    for (int slot = 0; slot < prescricaoenf::kSlots; ++slot) {
        for (const bool chk : {false, true}) {
            db::Field* f = Frases->addField(prescricaoenf::coluna(chk ? "CHK" : "APR", slot));
            // For APR the pair is APRUSER and DATAA, for CHK it is CHKUSER and DATAC, of the same
            // slot. The names are captured by value because the handler outlives the loop.
            const QString usuario = prescricaoenf::coluna(chk ? "CHKUSER" : "APRUSER", slot);
            const QString momento = prescricaoenf::coluna(chk ? "DATAC" : "DATAA", slot);
            f->onChange = [usuario, momento](db::Field& campo) {
                db::Query* ds = campo.dataSet();
                ds->fieldByName(usuario)->setValue(registro::usuario());
                ds->fieldByName(momento)->setValue(QDateTime::currentDateTime());
            };
        }
    }
    Frases->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PRESCRICAOENF1")));
        // Ties the item to the header shown. exigeCabecalho, run before the insert, makes sure
        // that this key is a stored one and not the preview of a new header.
        regra::poe(&ds, "PRESCRICAO", regra::campo(Registro, "INDICE")->value());
    };
    // Shared by the four item hooks. The header must be stored and not in editing, and the author
    // is read from it at each call, so moving to another prescription changes who may touch the
    // items.
    const auto exigeCabecalho = [this] {
        if (!registro::navegando(Registro) || !registro::temLinha(Registro))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Grave a Prescrição antes de alterar os seus itens!"));
        prescricaoenf::exigeAutor(medicoDaPrescricao());
    };
    Frases->beforeInsert = [this, exigeCabecalho](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        exigeCabecalho();
    };
    Frases->beforeEdit = [this, exigeCabecalho](db::DataSet&) {
        ExigeDireito(this, "ALTERAR");
        exigeCabecalho();
    };
    Frases->beforeDelete = [this, exigeCabecalho](db::DataSet&) {
        ExigeDireito(this, "EXCLUIR");
        exigeCabecalho();
    };
    Frases->beforePost = [this, exigeCabecalho](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        exigeCabecalho();
    };
    // Each item saved or deleted is committed at once, with the transaction kept going so that the
    // open queries stay usable.
    Frases->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Frases->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xFrases = new db::DataSource(Frases, this);
    // Fills :INDICE of the items query from the header's column of that name, so a move of the
    // header changes the items shown.
    Frases->setMasterSource(xRegistro);

    Protocolo = new db::Query(s.Fatura, s.TransFatura, this);
    Protocolo->setObjectName(QStringLiteral("Protocolo"));
    Protocolo->setSql(QStringLiteral("SELECT INDICE, DESCRICAO FROM PROTOCOLOENF ORDER BY DESCRICAO"));
    xProtocolo = new db::DataSource(Protocolo, this);

    Listagem = new db::Query(s.Fatura, s.TransFatura, this);
    Listagem->setObjectName(QStringLiteral("Listagem"));
    // The WHERE line is element 3, counting from 0, and AtualizaListagem rewrites it by that
    // number; a line added before it would break the search. The descending order with FIRST 100
    // gives the hundred highest numbers. The inner joins leave out a prescription whose attendance
    // or patient is not found.
    Listagem->setSql(QStringList{
        QStringLiteral("SELECT FIRST 100 P.INDICE, P.DATAHORA, P.CODIGOCPS, M.A_NOME AS PROFISSIONAL, PAC.A_NOME AS NOMEPACIENTE"),
        QStringLiteral("FROM PRESCRICAOENF P INNER JOIN CPS1 C ON (C.CODIGOCPS = P.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE PAC ON (PAC.CODIGOPAC = C.CODIGOPAC) LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS)"),
        QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY P.INDICE DESC")});
    xListagem = new db::DataSource(Listagem, this);

    // Has no SQL yet: carregaTratamentos writes it at each call, as its condition varies.
    CPSTRATAMENTO = new db::Query(s.Fatura, s.TransFatura, this);
    CPSTRATAMENTO->setObjectName(QStringLiteral("CPSTRATAMENTO"));
}

void TCad_PrescricaoEnf::montaTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    raiz->addWidget(PageControl2, 1);

    // ------------------------------------------------------------ "Prescrição"
    auto* pagina = new QWidget(PageControl2);
    pagina->setObjectName(QStringLiteral("TabPrescricao"));
    PageControl2->addTab(pagina, QStringLiteral("Prescrição"));
    auto* lp = new QVBoxLayout(pagina);
    lp->setContentsMargins(2, 2, 2, 2);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Número"), pagina));
    auto* numero = prescEnfCampo(pagina, "DBEdit1", "INDICE", 100);
    numero->setReadOnly(true);
    topo->addWidget(numero);
    topo->addWidget(prescEnfBotao(pagina, "BotaoCodigo", QStringLiteral("Ir Para"), QStringLiteral("Busca pelo Codigo   F6")));
    auto* auditoria = prescEnfBotao(pagina, "BotaoAuditoria", QStringLiteral("Auditoria"), QStringLiteral("Auditória - F12"));
    topo->addWidget(auditoria);
    connect(auditoria, &QPushButton::clicked, this, ui::guarded([this] { BotaoAuditoriaClick(); }));
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("Data"), pagina));
    w_DataHora = prescEnfCampo(pagina, "w_DataHora", "DATAHORA", 130);
    topo->addWidget(w_DataHora);
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("Atendimento"), pagina));
    w_Paciente = prescEnfCampo(pagina, "w_Paciente", "CODIGOCPS", 90);
    topo->addWidget(w_Paciente);
    auto* sb2 = prescEnfBotao(pagina, "SB2", QStringLiteral("Prontuário"), QStringLiteral("Busca Prontuário"));
    auto* mapa = prescEnfBotao(pagina, "SpeedButton8", QStringLiteral("Mapa"), QStringLiteral("Busca pelo Mapa de Ocupação"));
    topo->addWidget(sb2);
    topo->addWidget(mapa);
    connect(sb2, &QPushButton::clicked, this, ui::guarded([this] { BuscaProntuarioClick(); }));
    connect(mapa, &QPushButton::clicked, this, ui::guarded([this] { BuscaMapaClick(); }));
    w_NomePaciente = new QLabel(pagina);
    w_NomePaciente->setObjectName(QStringLiteral("w_NomePaciente"));
    w_NomePaciente->setMinimumWidth(220);
    topo->addWidget(w_NomePaciente, 1);
    w_NomeSocial = new QLabel(pagina);
    w_NomeSocial->setObjectName(QStringLiteral("w_NomeSocial"));
    w_NomeSocial->setAutoFillBackground(true);
    topo->addWidget(w_NomeSocial);
    lp->addLayout(topo);

    auto* segunda = new QHBoxLayout;
    segunda->addWidget(new QLabel(QStringLiteral("Profissional"), pagina));
    w_Medico = prescEnfCampo(pagina, "w_Medico", "A_MEDICOS", 70);
    segunda->addWidget(w_Medico);
    auto* nomeMedico = prescEnfCampo(pagina, "w_NomeMedico", "A_NOME", 260);
    nomeMedico->setReadOnly(true);
    segunda->addWidget(nomeMedico);
    segunda->addSpacing(12);
    segunda->addWidget(new QLabel(QStringLiteral("Tratamento"), pagina));
    w_Tratamento = prescEnfCampo(pagina, "w_Tratamento", "TRATAMENTO", 60);
    segunda->addWidget(w_Tratamento);
    dbTratamento = new QComboBox(pagina);
    dbTratamento->setObjectName(QStringLiteral("dbTratamento"));
    dbTratamento->setMinimumWidth(200);
    segunda->addWidget(dbTratamento);
    // The activated signal comes only from a choice made by the user. The index set by
    // mostraTratamento therefore does not write back into the header.
    connect(dbTratamento, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            const QVariant codigo = dbTratamento->itemData(i);
            if (codigo.isValid()) registro::poeEscolha(Registro, "TRATAMENTO", codigo.toLongLong());
        });
    });
    segunda->addSpacing(12);
    auto* vista = new QGroupBox(QStringLiteral(" Tipo de avaliação "), pagina);
    vista->setObjectName(QStringLiteral("RadioGroup1"));
    auto* lv = new QHBoxLayout(vista);
    lv->setContentsMargins(4, 0, 4, 0);
    // The button ids 0, 1 and 2 are the view numbers that aplicaColunas understands, so the order
    // of the titles may not change alone. The first button is checked before the signal is
    // connected, and the constructor applies view 0 itself.
    RadioGroup1 = new QButtonGroup(this);
    const QStringList vistas{QStringLiteral("Todos"), QStringLiteral("Aprazamento"), QStringLiteral("Checagem")};
    for (int i = 0; i < vistas.size(); ++i) {
        auto* r = new QRadioButton(vistas[i], vista);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(r, i);
        lv->addWidget(r);
    }
    RadioGroup1->button(0)->setChecked(true);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int i) { ui::runGuarded([this, i] { RadioGroup1Click(i); }); });
    segunda->addWidget(vista);
    segunda->addStretch();
    lp->addLayout(segunda);

    // The items.
    PageControl1 = new QTabWidget(pagina);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* aprazamento = new QWidget(PageControl1);
    aprazamento->setObjectName(QStringLiteral("TabAprazamento"));
    PageControl1->addTab(aprazamento, QStringLiteral("Aprazamento"));
    auto* la = new QVBoxLayout(aprazamento);
    la->setContentsMargins(2, 2, 2, 2);
    la->addWidget(prescEnfBarra(aprazamento, QStringLiteral("Itens da Prescrição")));
    auto* meio = new QHBoxLayout;
    auto* painelItem = new QWidget(aprazamento);
    painelItem->setObjectName(QStringLiteral("PanelAcaoItem"));
    auto* lb = new QVBoxLayout(painelItem);
    lb->setContentsMargins(0, 0, 0, 0);
    Incluir1 = prescEnfBotao(painelItem, "Incluir1", QStringLiteral("Incluir"), QStringLiteral("Incluir"));
    Alterar1 = prescEnfBotao(painelItem, "Alterar1", QStringLiteral("Alterar"), QStringLiteral("Alterar"));
    Excluir1 = prescEnfBotao(painelItem, "Excluir1", QStringLiteral("Excluir"), QStringLiteral("Excluir Item"));
    Confirmar1 = prescEnfBotao(painelItem, "Confirmar1", QStringLiteral("Gravar"), QStringLiteral("Confirmar"));
    NaoConfirmar1 = prescEnfBotao(painelItem, "NaoConfirmar1", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    for (QPushButton* b : {Incluir1, Alterar1, Excluir1, Confirmar1, NaoConfirmar1}) lb->addWidget(b);
    lb->addStretch();
    connect(Incluir1, &QPushButton::clicked, this, ui::guarded([this] { Incluir1Click(); }));
    connect(Alterar1, &QPushButton::clicked, this, ui::guarded([this] { Alterar1Click(); }));
    connect(Excluir1, &QPushButton::clicked, this, ui::guarded([this] { Excluir1Click(); }));
    connect(Confirmar1, &QPushButton::clicked, this, ui::guarded([this] { Confirmar1Click(); }));
    connect(NaoConfirmar1, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmar1Click(); }));
    meio->addWidget(painelItem);

    GridAprazar = new ui::CheckDBGrid(aprazamento);
    GridAprazar->setObjectName(QStringLiteral("GridAprazar"));
    GridAprazar->allowAppend = false;
    GridAprazar->setDataSource(xFrases);
    GridAprazar->setEditable(true);
    // Double click is left out of the triggers because it opens the item editor; typing in a cell
    // starts from the keyboard.
    GridAprazar->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    GridAprazar->setFieldReadOnly(QStringLiteral("GRUPO"), true);
    GridAprazar->setFieldReadOnly(QStringLiteral("DESCRICAO1"), true);
    GridAprazar->setTitleColor(QColor(135, 206, 235));
    LigaPintaLinhasGrade(*GridAprazar);
    // The columns 0 to 3 are the group, the text, the note and the frequency. The 4 must follow
    // aplicaColunas, where the tick columns begin at that position.
    connect(GridAprazar, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // A tick cell takes its clicks; the editor opens from the item's own columns.
        if (i.isValid() && i.column() < 4) ui::runGuarded([this] { GridAprazarDblClick(); });
    });
    meio->addWidget(GridAprazar, 1);

    auto* direita = new QWidget(aprazamento);
    direita->setMaximumWidth(230);
    auto* ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(prescEnfBarra(direita, QStringLiteral("    Protocolos Disponiveis")));
    GridProtocolo = new ui::DBGrid(direita);
    GridProtocolo->setObjectName(QStringLiteral("GridProtocolo"));
    GridProtocolo->setDataSource(xProtocolo);
    GridProtocolo->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Protocolo"), 200}});
    ld->addWidget(GridProtocolo, 1);
    InserirProtocolo = prescEnfBotao(direita, "InserirProtocolo", QStringLiteral("Inserir Protocolo"), QStringLiteral("Inserir Protocolo"));
    connect(InserirProtocolo, &QPushButton::clicked, this, ui::guarded([this] { InserirProtocoloClick(); }));
    ld->addWidget(InserirProtocolo);
    meio->addWidget(direita);
    la->addLayout(meio, 3);
    la->addWidget(prescEnfBarra(aprazamento, QStringLiteral("Texto do item da Prescrição")));
    MemoItem = new ui::DBRichEdit(aprazamento);
    MemoItem->setObjectName(QStringLiteral("MemoItem"));
    MemoItem->setMaximumHeight(80);
    la->addWidget(MemoItem, 1);
    lp->addWidget(PageControl1, 1);
    connect(PageControl1, &QTabWidget::currentChanged, this, [painelItem](int i) { painelItem->setVisible(i == 0); });

    // ------------------------------------------------------------ "Listagem"
    auto* lista = new QWidget(PageControl2);
    lista->setObjectName(QStringLiteral("TabListagem"));
    PageControl2->addTab(lista, QStringLiteral("Listagem"));
    auto* ll = new QVBoxLayout(lista);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Código"), lista));
    w_Codigo = new QLineEdit(lista);
    w_Codigo->setObjectName(QStringLiteral("w_Codigo"));
    w_Codigo->setMaximumWidth(100);
    filtros->addWidget(w_Codigo);
    filtros->addWidget(new QLabel(QStringLiteral("Nome do Paciente"), lista));
    w_nomepac = new QLineEdit(lista);
    w_nomepac->setObjectName(QStringLiteral("w_nomepac"));
    filtros->addWidget(w_nomepac, 1);
    ll->addLayout(filtros);
    DBGrid2 = new ui::DBGrid(lista);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(xListagem);
    DBGrid2->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Número"), 70},
                         {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120},
                         {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                         {QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"), 250},
                         {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Nome de Paciente"), 350}});
    ll->addWidget(DBGrid2, 1);
    // The list is queried again at each change of the text, so it narrows while the user types.
    connect(w_Codigo, &QLineEdit::textChanged, this, ui::guarded([this] { AtualizaListagem(); }));
    connect(w_nomepac, &QLineEdit::textChanged, this, ui::guarded([this] { AtualizaListagem(); }));
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGrid2DblClick(); }); });
    // Changing tab reads the list again, so a prescription saved on the form is there when the
    // user goes to look for it.
    connect(PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] { AtualizaListagem(); }));

    // ------------------------------------------------------------ lower bar
    auto* barra = new QHBoxLayout;
    // These names are the ones the constructor looks up to replace the handlers of "Anterior",
    // "Proximo" and "Excluir".
    for (const auto& [nome, texto] : {std::pair{"Primeiro", "|<"}, std::pair{"Anterior", "<"}, std::pair{"Proximo", ">"},
                                      std::pair{"Ultimo", ">|"}})
        barra->addWidget(prescEnfBotao(this, nome, QLatin1String(texto)));
    barra->addSpacing(8);
    barra->addWidget(prescEnfBotao(this, "Incluir", QStringLiteral("Incluir")));
    barra->addWidget(prescEnfBotao(this, "Alterar", QStringLiteral("Alterar")));
    barra->addWidget(prescEnfBotao(this, "Excluir", QStringLiteral("Excluir"), QStringLiteral("Excluir Toda a Prescrição")));
    barra->addWidget(prescEnfBotao(this, "Confirmar", QStringLiteral("Gravar")));
    barra->addWidget(prescEnfBotao(this, "Cancelar", QStringLiteral("Cancelar")));
    barra->addSpacing(8);
    BitBtn2 = prescEnfBotao(this, "BitBtn2", QStringLiteral("Copiar Prescrição"));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    barra->addWidget(BitBtn2);
    BitBtn1 = prescEnfBotao(this, "BitBtn1", QStringLiteral("Prescrição"));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    barra->addWidget(BitBtn1);
    assinatura = prescEnfBotao(this, "assinatura", QStringLiteral("Assinatura Avançada"));
    connect(assinatura, &QPushButton::clicked, this, ui::guarded([this] { assinaturaClick(); }));
    barra->addWidget(assinatura);
    barra->addStretch();
    auto* estadoRotulo = new QLabel(QStringLiteral("Navegando..."), this);
    estadoRotulo->setObjectName(QStringLiteral("Estado"));
    barra->addWidget(estadoRotulo);
    raiz->addLayout(barra);

    // Lets eventFilter see the keys of the two code fields before the fields take them.
    for (ui::DBEdit* e : {w_Paciente, w_Medico}) e->installEventFilter(this);
    // The patient's labels follow both a move to another header and a change of a field in the
    // current one, so they are right while a new header is being filled in.
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    connect(w_Paciente, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { moveAtendimentoCompartilhado(); }); });
    connect(xFrases, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // A header being typed has no items yet: the previous prescription's
    // (another patient's, maybe) are not shown under it. Stored or given up,
    // the items of the header shown come back.
    connect(xRegistro, &db::DataSource::stateChanged, this, [this] {
        ui::runGuarded([this] {
            if (!Frases || !Registro || !Registro->active()) return;
            // Closing on insertion and opening again in browsing form a pair. While an existing
            // header is edited neither branch applies, and its items remain on the screen.
            if (Registro->state() == db::State::Insert) {
                if (Frases->active()) Frases->close();
            } else if (Registro->state() == db::State::Browse && !Frases->active()) {
                Frases->open();
            }
        });
    });
    // The field and the box show the same treatment: a choice in the box writes the field, and
    // leaving the field after typing a code moves the box.
    connect(w_Tratamento, &QLineEdit::editingFinished, this, [this] { mostraTratamento(); });
}

QWidget* TCad_PrescricaoEnf::campoInicial() const
{
    // A new prescription starts at the attendance, which decides the patient; for an existing one
    // the cursor goes to the date.
    return Registro && Registro->state() == db::State::Insert ? static_cast<QWidget*>(w_Paciente) : static_cast<QWidget*>(w_DataHora);
}

QVariant TCad_PrescricaoEnf::medicoDaPrescricao() const
{
    // Without a header the result is an invalid value, which the author check then receives in
    // place of a code.
    if (!registro::temLinha(Registro)) return {};
    return Registro->fieldByName(QStringLiteral("A_MEDICOS"))->value();
}

void TCad_PrescricaoEnf::estadoMudou()
{
    // The base class or a signal may call this before the item buttons exist; there is nothing to
    // enable then.
    if (!Frases || !Incluir1) return;
    const bool cabecalho = registro::navegando(Registro) && registro::temLinha(Registro);
    const bool navegandoItens = !registro::editando(Frases);
    // The items depend on two states. With a header being typed cabecalho is false and including,
    // changing and deleting are off. With an item in editing navegandoItens is false, those three
    // are off too, and only Confirmar1 and NaoConfirmar1 are on among the five item buttons.
    Incluir1->setEnabled(cabecalho && navegandoItens && DireitoNaJanela(this, "INCLUIR"));
    Alterar1->setEnabled(cabecalho && navegandoItens && registro::temLinha(Frases) && DireitoNaJanela(this, "ALTERAR"));
    Excluir1->setEnabled(cabecalho && navegandoItens && registro::temLinha(Frases) && DireitoNaJanela(this, "EXCLUIR"));
    Confirmar1->setEnabled(!navegandoItens);
    NaoConfirmar1->setEnabled(!navegandoItens);
    InserirProtocolo->setEnabled(cabecalho && navegandoItens && DireitoNaJanela(this, "INCLUIR"));
    BitBtn2->setEnabled(cabecalho && DireitoNaJanela(this, "INCLUIR"));
    BitBtn1->setEnabled(cabecalho && navegandoItens);
    assinatura->setEnabled(cabecalho && navegandoItens);
}

bool TCad_PrescricaoEnf::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Space opens the search only in an empty field; with something typed it goes to the edit
        // as usual. Returning true consumes the key, so it does not end up in the text as well.
        if (o == w_Paciente && (tecla == Qt::Key_F1 || (tecla == Qt::Key_Space && w_Paciente->text().trimmed().isEmpty()))) {
            ui::runGuarded([this] { BuscaProntuarioClick(); });
            return true;
        }
        if (o == w_Medico && tecla == Qt::Key_F1) {
            ui::runGuarded([this] { BuscaProfissionalClick(); });
            return true;
        }
    }
    return TJanelaRegistro::eventFilter(o, e);
}

// ---------------------------------------------------------------- header rules

void TCad_PrescricaoEnf::validaAtendimento(const QVariant& valor)
{
    const QString texto = valor.toString().trimmed();
    // An empty attendance passes here without a query, and the patient's name is left as it was.
    if (texto.isEmpty()) return;
    bool ok = false;
    const qint64 cps = texto.toLongLong(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // With the parameter PrescricaoAmb at S, attendances with CODIGOPLA 1 are accepted besides 2,
    // 3 and 7. One outside the list gives no row and gets the same message as a number that does
    // not exist.
    q.setSql(QStringList{QStringLiteral("SELECT P.CODIGOPAC, P.APELIDO, P.A_NOME, P.CONVENIO,"),
                         QStringLiteral("C1.CODIGOPAC, C1.CODIGOCPS, C1.A_DATAFAT, C1.DATASAIDA, C1.codigopla FROM PACIENTE P"),
                         QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOPAC=P.CODIGOPAC )"), QStringLiteral("WHERE C1.CODIGOCPS = :CODIGOCPS"),
                         LeParametro(QStringLiteral("PrescricaoAmb")) == QLatin1String("S") ? QStringLiteral("AND C1.CODIGOPLA IN (1, 2,3,7)")
                                                                                            : QStringLiteral("AND C1.CODIGOPLA IN (2,3,7)")});
    // Text that is not a number is searched as -1 and so ends in the refusal below.
    q.setParam(QStringLiteral("CODIGOCPS"), ok ? cps : -1);
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    const QString tipo = q.fieldByName(QStringLiteral("CODIGOPLA"))->asString().trimmed();
    const QDateTime saida = q.fieldByName(QStringLiteral("DATASAIDA"))->asDateTime();
    // A discharge date blocks the prescription only when the parameter is exactly N. With any
    // other value, or none, a discharged patient is accepted.
    if (saida.isValid() && LeParametro(QStringLiteral("CriarPrescricaoPacAlta")) == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Paciente se Encontra de Alta!"));
    w_NomePaciente->setText(q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed());
    q.close();
    // Applies only to the types 3 and 7 and when the parameter is S. The box is loaded with the
    // open treatments alone.
    if (LeParametro(QStringLiteral("habTratamentoPresc")) == QLatin1String("S") && (tipo == QLatin1String("3") || tipo == QLatin1String("7"))) {
        carregaTratamentos(cps, true);
        // A single open treatment is taken without asking. With none, or with two or more, the
        // field is not touched and the choice is the user's.
        if (dbTratamento->count() == 1) {
            regra::poe(Registro, "TRATAMENTO", dbTratamento->itemData(0));
            dbTratamento->setCurrentIndex(0);
        }
    }
}

void TCad_PrescricaoEnf::validaMedico(const QVariant& valor)
{
    bool ok = false;
    const int codigo = valor.toString().trimmed().toInt(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT Medicos.A_MEDICOS, Medicos.A_NOME"), QStringLiteral("FROM MEDICOS Medicos"),
                         QStringLiteral("WHERE Medicos.A_MEDICOS = :A_MEDICOS")});
    // A value that is not a number, an empty one included, becomes -1 and is refused as not found,
    // unlike the attendance, which may be empty.
    q.setParam(QStringLiteral("A_MEDICOS"), ok ? codigo : -1);
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
    // The name is put into the header's own A_NOME so that it shows at once; the join brings it
    // only when the row is read from the server.
    Registro->fieldByName(QStringLiteral("A_NOME"))->setValue(q.field(1)->asString());
}

void TCad_PrescricaoEnf::mostraPaciente()
{
    // While a new header is typed there may be no row yet, so editing counts as well. With
    // neither, the empty code clears the labels.
    const QString cps = registro::temLinha(Registro) || registro::editando(Registro) ? regra::tx(Registro, "CODIGOCPS") : QString();
    const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(cps);
    w_NomePaciente->setText(p.achado ? p.nome : QString());
    const bool social = p.achado && !p.nomeSocial.trimmed().isEmpty();
    w_NomeSocial->setText(social ? QStringLiteral("Nome Social:") + p.nomeSocial.trimmed() : QString());
    // A new style sheet restyles the label and lays the header out again:
    // set only when the colour changes, not at every move.
    const QString fundo = social ? QStringLiteral("QLabel { background: fuchsia; }") : QStringLiteral("QLabel { background: white; }");
    if (w_NomeSocial->styleSheet() != fundo) w_NomeSocial->setStyleSheet(fundo);
    // During an edit the box may hold the open treatments that validaAtendimento loaded, and the
    // full list must not replace them. At rest all the treatments of the attendance are loaded, so
    // that an old prescription still shows the name of a closed one.
    if (!registro::editando(Registro)) {
        bool ok = false;
        const qint64 codigo = cps.toLongLong(&ok);
        carregaTratamentos(ok ? codigo : 0, false);
        mostraTratamento();
    }
}

void TCad_PrescricaoEnf::moveAtendimentoCompartilhado()
{
    // Runs at each change of the field's text, by typing or by a move of the header. Text that is
    // not a positive number is ignored and the shared records stay where they are.
    bool ok = false;
    const qint64 cps = w_Paciente->text().trimmed().toLongLong(&ok);
    if (!ok || cps <= 0 || !Dados()) return;
    // The shared attendance and patient move only when they stand elsewhere
    // (another window may have moved them since).
    const auto emQue = [](db::DataSet* ds, const char* coluna) -> qint64 {
        // Returns 0 when there is no dataset, no row or no value. As cps is above zero here, 0 can
        // never be taken for a match.
        if (!ds || !ds->active() || ds->isEmpty()) return 0;
        const db::Field* f = ds->findField(QLatin1String(coluna));
        return f && !f->isNull() ? f->asLargeInt() : 0;
    };
    db::DataSet* atendimento = DadosAtendimento()->CPS1;
    db::DataSet* paciente = DadosPacientes()->Paciente;
    int codigoPac = 0;
    // The shared record already stands on this attendance, so its patient is read from memory and
    // no query is made.
    if (emQue(atendimento, "CODIGOCPS") == cps && emQue(atendimento, "CODIGOPAC") > 0) {
        codigoPac = static_cast<int>(emQue(atendimento, "CODIGOPAC"));
    } else {
        const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(cps);
        // Typing 1234 comes through here with 1, 12 and 123 as well. A number that belongs to no
        // attendance leaves the shared records alone.
        if (!p.achado) return;
        Dados()->FixaCPS(QString::number(cps));
        codigoPac = p.codigoPac;
    }
    // The patient is compared apart from the attendance, since one may have been moved without the
    // other.
    if (emQue(paciente, "CODIGOPAC") != codigoPac) Dados()->FixaPaciente(QString::number(codigoPac));
    // The patient's notice, unless he is the patient noticed last; read once
    // while the same patient stays.
    if (codigoPac == m_pacienteAvisado || codigoPac == m_pacienteLido) return;
    // Two patients are remembered: the last one read and the last one whose notice was shown. Say
    // 10 has a notice and 20 has none: going from 10 to 20 and back to 10 shows it once, because
    // the visit to 20 changes only m_pacienteLido.
    m_pacienteLido = codigoPac;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT OBSERVACAOMED FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    const QString aviso = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    q.close();
    if (aviso.isEmpty()) return;
    // Noted before the message opens, so that a change of the field arriving while it is on the
    // screen does not show it a second time.
    m_pacienteAvisado = codigoPac;
    ui::information(aviso);
}

// Loads the treatments of an attendance that are marked for prescription. With soAbertos only
// those neither billed nor ended count, by the two conditions added on INTER2; DISTINCT keeps a
// treatment with several INTER2 rows from being listed twice.
void TCad_PrescricaoEnf::carregaTratamentos(qint64 cps, bool soAbertos)
{
    CPSTRATAMENTO->close();
    CPSTRATAMENTO->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT TRATAMENTO.TRATAMENTO, TRATAMENTO.NOME FROM TRATAMENTO"),
        QStringLiteral("INNER JOIN INTER2 ON (INTER2.TRATAMENTO = TRATAMENTO.TRATAMENTO)"),
        QStringLiteral("WHERE INTER2.CODIGOINT = :CODIGOCPS AND TRATAMENTO.PRESCRICAO = 'S'") +
            (soAbertos ? QStringLiteral(" AND INTER2.FATURANO = 0 AND INTER2.A_DATAFIM IS NULL") : QString()),
        QStringLiteral("ORDER BY TRATAMENTO.NOME")});
    CPSTRATAMENTO->setParam(QStringLiteral("CODIGOCPS"), cps);
    CPSTRATAMENTO->open();
    // The rows are first read into memory, since they are needed twice: to compare with the box
    // and, if they differ, to fill it.
    QList<std::pair<QString, int>> lidos;
    for (; !CPSTRATAMENTO->eof(); CPSTRATAMENTO->next())
        lidos.append({CPSTRATAMENTO->field(1)->asString().trimmed(), CPSTRATAMENTO->field(0)->asInteger()});
    CPSTRATAMENTO->close();
    // The list is read at every move; the box is filled again only when it
    // changed (a new box content lays the whole window out again).
    bool igual = dbTratamento->count() == lidos.size();
    // The sizes were compared first, so the loop never reads past the end of either list, and it
    // stops at the first pair that differs in name or code.
    for (int i = 0; igual && i < lidos.size(); ++i)
        igual = dbTratamento->itemText(i) == lidos[i].first && dbTratamento->itemData(i).toInt() == lidos[i].second;
    if (igual) return;
    // Emptying and filling the box would otherwise signal changes of index that no user made.
    const QSignalBlocker b(dbTratamento);
    dbTratamento->clear();
    for (const auto& [nome, codigo] : lidos) dbTratamento->addItem(nome, codigo);
}

void TCad_PrescricaoEnf::mostraTratamento()
{
    const int codigo = registro::temLinha(Registro) || registro::editando(Registro) ? regra::inteiro(Registro, "TRATAMENTO") : 0;
    const QSignalBlocker b(dbTratamento);
    // findData gives -1 for a code that is not in the box, and index -1 leaves the box without a
    // choice instead of showing a wrong treatment.
    dbTratamento->setCurrentIndex(dbTratamento->findData(codigo));
}

// ---------------------------------------------------------------- header buttons

void TCad_PrescricaoEnf::AnteriorEnfClick()
{
    // With no prescription on the screen there is no number to move from, so the button goes to
    // the first one.
    const qint64 atual = chaveAtual();
    if (atual <= 0) {
        PrimeiroClick();
        return;
    }
    // The nearest number below, however far.
    mostra(QStringLiteral("WHERE P.INDICE = ( SELECT MAX( INDICE ) FROM PRESCRICAOENF WHERE INDICE < :NAV_CHAVE )"), atual);
    // With the numbers 3, 7 and 12, going back from 7 finds 3. From 3 the MAX is null and no row
    // comes, so 3 is read again and the user is warned; without that second read the form would
    // stay empty.
    if (!Registro->isEmpty()) return;
    mostra(QStringLiteral("WHERE P.INDICE = :NAV_CHAVE"), atual);
    ui::warning(QStringLiteral("Atenção você Já esta no Início do Arquivo"));
}

void TCad_PrescricaoEnf::ProximoEnfClick()
{
    // The mirror of the previous move: the nearest number above, or the last prescription when
    // none is shown.
    const qint64 atual = chaveAtual();
    if (atual <= 0) {
        UltimoClick();
        return;
    }
    mostra(QStringLiteral("WHERE P.INDICE = ( SELECT MIN( INDICE ) FROM PRESCRICAOENF WHERE INDICE > :NAV_CHAVE )"), atual);
    // No higher number exists: the same prescription is shown again before the warning.
    if (!Registro->isEmpty()) return;
    mostra(QStringLiteral("WHERE P.INDICE = :NAV_CHAVE"), atual);
    ui::warning(QStringLiteral("Atenção você Já esta no Final do Arquivo"));
}

void TCad_PrescricaoEnf::ExcluirEnfClick()
{
    // The right is asked first, so a user without it does not get as far as the question.
    ExigeDireito(this, "EXCLUIR");
    if (!registro::temLinha(Registro)) return;
    if (!ui::confirm(QStringLiteral("Excluir Prescrição?"))) return;
    Registro->remove();
    // The deleted row leaves no place to stand on, so the form goes to the last prescription.
    UltimoClick();
}

void TCad_PrescricaoEnf::BotaoAuditoriaClick()
{
    if (!registro::temLinha(Registro)) return;
    const auto t = [this](const char* c) { return regra::tx(Registro, c); };
    MostraAuditoria(t("USER1"), t("USER2"), t("DATA1"), t("DATA2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
}

void TCad_PrescricaoEnf::BuscaProntuarioClick()
{
    // An existing header goes into editing before the search opens, so a user who may not change
    // it is refused first and does not choose in vain.
    if (registro::temLinha(Registro) && !registro::editando(Registro)) Registro->edit();
    const qint64 cps = escolheAtendimento ? escolheAtendimento() : registro::escolheAtendimento();
    // Tested again because with no row and no insertion under way nothing was put into editing;
    // the choice is then dropped.
    if (cps > 0 && registro::editando(Registro)) regra::poe(Registro, "CODIGOCPS", cps);
}

void TCad_PrescricaoEnf::BuscaMapaClick()
{
    qint64 cps = 0;
    if (escolheNoMapa) {
        cps = escolheNoMapa();
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        // Set to zero before the dialog runs, so that leaving it without a choice gives 0 and not
        // a number from before.
        mapa->Codigocps = 0;
        mapa->exec();
        cps = static_cast<qint64>(mapa->Codigocps);
    }
    // Unlike the search by record, the map does not start an edit: the attendance chosen is used
    // only when the header is already being typed or changed.
    if (cps > 0 && registro::editando(Registro)) regra::poe(Registro, "CODIGOCPS", cps);
}

void TCad_PrescricaoEnf::BuscaProfissionalClick()
{
    // As in the search for the attendance, the edit starts before the lookup, so that the hooks
    // can refuse it early.
    if (registro::temLinha(Registro) && !registro::editando(Registro)) Registro->edit();
    const int medico = escolheProfissional ? escolheProfissional() : registro::escolheProfissional();
    if (medico > 0 && registro::editando(Registro)) regra::poe(Registro, "A_MEDICOS", medico);
}

void TCad_PrescricaoEnf::BitBtn2Click()
{
    ExigeDireito(this, "INCLUIR");
    if (!registro::temLinha(Registro) || !registro::navegando(Registro)) return;
    // The values are kept now because the append below leaves the old row, and the fields would
    // then be those of the new one.
    const qint64 antiga = chaveAtual();
    const QVariant cps = Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    const QVariant tratamento = Registro->fieldByName(QStringLiteral("TRATAMENTO"))->value();
    const QVariant medicoAntigo = Registro->fieldByName(QStringLiteral("A_MEDICOS"))->value();
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
        q.setParam(QStringLiteral("CODIGOCPS"), cps);
        q.open();
        // A discharge only warns here; the user still decides in the question that follows. The
        // field check of the new header can refuse it, depending on the parameter.
        if (!q.isEmpty() && q.field(0)->asDateTime().isValid()) ui::warning(QStringLiteral("Atenção!!! Paciente se Encontra de Alta!"));
    }
    if (!ui::confirm(QStringLiteral("Deseja copiar?"))) return;
    qint64 nova = 0;
    {
        // The new header and every item copied are stored by one commit.
        db::TransactionUnit unidade(Registro->transaction());
        // Between this line and unidade.store() nothing may commit: the header and its items have
        // to be stored together or not at all.
        Registro->append();
        try {
            regra::poe(Registro, "CODIGOCPS", cps);
            const int medico = Dados()->medicoatualsistema.trimmed().toInt();
            // The copy belongs to whoever makes it: a user with professional 12 becomes its
            // author. An empty text or "0" gives 0, and the author of the old prescription is
            // kept.
            regra::poe(Registro, "A_MEDICOS", medico >= 1 ? QVariant(medico) : medicoAntigo);
            regra::poe(Registro, "TRATAMENTO", tratamento.isNull() ? QVariant(0) : tratamento);
            Registro->post();
        } catch (...) {
            // A refused value or save would leave the form in a half-filled insertion. It is
            // cancelled and the error goes on to the caller, with the unit never stored.
            if (registro::editando(Registro)) Registro->cancel();
            throw;
        }
        // The number shown during the insertion was only a preview. The items must point to the
        // key really drawn at the post, so that one is asked for here.
        nova = Registro->insertedKey().isEmpty() ? 0 : Registro->insertedKey().first().toLongLong();
        prescricaoenf::copiaItens(Registro->database(), Registro->transaction(), antiga, nova);
        unidade.store();
    }
    // Comes after the block, when the unit has ended, and shows the new prescription with the
    // items copied.
    mostra(QStringLiteral("WHERE P.INDICE = :NAV_CHAVE"), nova);
}

// ---------------------------------------------------------------- the sheet

int TCad_PrescricaoEnf::apagaNaoAprazados()
{
    // Deletes the items that nobody scheduled and returns how many there were. The same condition
    // serves the count and the deletion, so both look at the same items.
    const qint64 indice = chaveAtual();
    QString nenhum;
    // Adds one test per slot, all joined by AND: a single slot ticked is enough to keep the item.
    // Null, blank and N all count as not ticked.
    for (int n = 0; n < prescricaoenf::kSlots; ++n)
        nenhum += QStringLiteral(" AND COALESCE(") + prescricaoenf::coluna("APR", n) + QStringLiteral(", 'N') IN ('N', ' ', '')");
    // Two more things save an item without ticks: a frequency of "24 h", in any case of letters,
    // and a note. So "6/6 h" with no tick and no note goes, while the same item with a note stays.
    const QString onde = QStringLiteral(" WHERE PRESCRICAO = :PRESCRICAO") + nenhum +
                         QStringLiteral(" AND UPPER(TRIM(COALESCE(POSOLOGIA, ''))) <> '24 H' AND TRIM(COALESCE(OBSERVACAO, '')) = ''");
    db::Query conta(SGBD()->Fatura, SGBD()->TransFatura);
    conta.setSql(QStringLiteral("SELECT COUNT(*) FROM PRESCRICAOENF1") + onde);
    conta.setParam(QStringLiteral("PRESCRICAO"), indice);
    conta.open();
    const int quantos = conta.field(0)->asInteger();
    conta.close();
    // Nothing to delete, so the right and the author are not asked and a reader can still print.
    if (quantos == 0) return 0;
    // Every deletion is the author's and needs the right: checked once, before any.
    ExigeDireito(this, "EXCLUIR");
    // The DELETE below goes straight to the table and does not pass the beforeDelete hook of
    // Frases, so the author is checked by hand.
    prescricaoenf::exigeAutor(medicoDaPrescricao());
    {
        db::TransactionUnit unidade(SGBD()->TransFatura);
        db::Query apaga(SGBD()->Fatura, SGBD()->TransFatura);
        apaga.setSql(QStringLiteral("DELETE FROM PRESCRICAOENF1") + onde);
        apaga.setParam(QStringLiteral("PRESCRICAO"), indice);
        apaga.execSQL();
        unidade.store();
    }
    SGBD()->TransFatura->commitRetaining();
    // The open dataset knows nothing of rows deleted by a separate query; it is read again, with
    // no particular item to return to.
    reabreItens(QVariant());
    return quantos;
}

// Prints the prescription and, when asked, also exports it to the attendance's folder. The result
// tells assinaturaClick whether it may go on: false means that nothing was printed or that no file
// was made.
bool TCad_PrescricaoEnf::BitBtn1Click(bool pdf)
{
    if (!registro::temLinha(Registro)) return false;
    // The report is built from the key alone, so changes not yet saved would be missing from the
    // paper.
    if (registro::editando(Registro) || registro::editando(Frases)) {
        ui::warning(QStringLiteral("Grave ou cancele as alterações antes de imprimir."));
        return false;
    }
    const qint64 indice = chaveAtual();
    // Asked before the document is built, so that the items removed are not printed. Answering no
    // prints them all.
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar os itens não aprazados?"), ui::Buttons::YesNo) ==
        ui::Answer::Yes)
        apagaNaoAprazados();
    // Made at the first printing and used again after that. The parameter below is read each time,
    // so a change of it takes effect without opening the window again.
    if (!lista) lista = new TListaPrescricaoEnf(this);
    lista->dataHoraNoRodape = LeParametro(QStringLiteral("OcultaDataHoraPrescEnf")).trimmed() != QLatin1String("S");
    const report::Document doc = lista->Documento(indice);
    if (pdf) {
        const QString cps = regra::tx(Registro, "CODIGOCPS").trimmed();
        // The record folder is the one of the prescription's attendance.
        Dados()->FixaCPS(cps);
        const QString base = PastaProntuario();
        if (base.isEmpty()) return false;
        const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        // When a folder for signed records is configured, the attendance's place in it is made in
        // advance, beside the one for the file about to be signed.
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
        const QString pasta = QDir(base).filePath(QStringLiteral("prontuario_") + cps);
        QDir().mkpath(pasta);
        // For attendance 500 and prescription 42 the file is prontuario_500/prescricaoenf_42.pdf
        // under the record folder. assinaturaClick builds the same two names, so a change here
        // must be made there too.
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("prescricaoenf_") + QString::number(indice) + QStringLiteral(".pdf"));
        QString erro;
        // The signer works on this file: without it nothing goes on.
        if (!report::exportPdf(doc, arquivo, &erro)) {
            ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF da prescrição:\r") + arquivo +
                      (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
            return false;
        }
    }
    // The document is shown in both cases, also after the export.
    receita::mostra(doc, false);
    return true;
}

void TCad_PrescricaoEnf::assinaturaClick()
{
    // Without this parameter signing is not set up, and the button does nothing, with no message.
    if (LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return;
    if (!registro::temLinha(Registro)) return;
    // Read before the printing, from the same header whose key names the exported file.
    const QString cps = regra::tx(Registro, "CODIGOCPS").trimmed();
    const QString numero = QString::number(chaveAtual());
    // Signing needs the file on disk, so any false from the printing ends it here.
    if (!BitBtn1Click(true)) return;
    // The name is relative to the record folder and has no extension. It has one backslash at the
    // start and two before the file name; for attendance 500 and prescription 42 it ends in
    // prescricaoenf_42.
    const QString nome = QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\\\prescricaoenf_") + numero;
    // A replacement function, when set, takes the place of the signing page, as the other chooser
    // members do for their dialogs.
    if (abrePaginaAssinatura) abrePaginaAssinatura(nome);
    else AbrePaginaAssinatura(nome);
}

// ---------------------------------------------------------------- items

void TCad_PrescricaoEnf::Incluir1Click()
{
    ExigeDireito(this, "INCLUIR");
    // The hooks of Frases check the header and the author here, and a refusal ends the click
    // before the focus moves.
    Frases->append();
    MemoItem->setFocus();
}

void TCad_PrescricaoEnf::Alterar1Click()
{
    ExigeDireito(this, "ALTERAR");
    if (!registro::temLinha(Frases)) return;
    Frases->edit();
    // The care text is the required field of an item, so the cursor goes straight to it.
    MemoItem->setFocus();
}

void TCad_PrescricaoEnf::Excluir1Click()
{
    ExigeDireito(this, "EXCLUIR");
    if (!registro::temLinha(Frases)) return;
    Frases->remove();
}

void TCad_PrescricaoEnf::Confirmar1Click()
{
    if (!registro::editando(Frases)) return;
    // Brings what is still in a control into the record. If it fails, the post is skipped and the
    // item stays in editing.
    if (!registro::gravaDigitacao(this, xFrases)) db::abort();
    Frases->post();
}

void TCad_PrescricaoEnf::NaoConfirmar1Click()
{
    if (registro::editando(Frases)) Frases->cancel();
}

void TCad_PrescricaoEnf::InserirProtocoloClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!registro::navegando(Registro) || !registro::temLinha(Registro)) return;
    // The author is checked once here, before any phrase of the protocol is inserted and before
    // the protocol itself is looked at.
    prescricaoenf::exigeAutor(medicoDaPrescricao());
    if (!registro::temLinha(Protocolo)) return;
    prescricaoenf::insereProtocolo(Frases, Protocolo->fieldByName(QStringLiteral("INDICE"))->asInteger());
    // Shows the items as stored after the insertion, from the first one.
    reabreItens(QVariant());
}

void TCad_PrescricaoEnf::reabreItens(const QVariant& indice)
{
    // An item left in editing is cancelled before the close, so its unsaved changes are given up.
    // Pass the key to return to an item; an invalid or null value leaves the dataset where the
    // opening puts it.
    if (registro::editando(Frases)) Frases->cancel();
    Frases->close();
    Frases->open();
    if (indice.isValid() && !indice.isNull()) Frases->locate(QStringLiteral("INDICE"), {indice});
}

void TCad_PrescricaoEnf::GridAprazarDblClick()
{
    if (!registro::temLinha(Frases)) return;
    // Scheduling through the editor is a change of the item like a tick.
    ExigeDireito(this, "ALTERAR");
    // The editor works on a dataset of its own, out of reach of the hooks of Frases, so the right
    // and the author are asked before it opens.
    prescricaoenf::exigeAutor(medicoDaPrescricao());
    if (!editor) editor = new TItemPrescEnferm(this);
    const QVariant indice = Frases->fieldByName(QStringLiteral("INDICE"))->value();
    editor->Frases->setParam(QStringLiteral("INDICE"), indice);
    // A negative result means that the frequency text matches none of the editor's choices; the
    // editor then keeps the choice it had.
    const int escolha = prescricaoenf::escolhaDaPosologia(regra::tx(Frases, "POSOLOGIA"));
    if (escolha >= 0) editor->setEscolha(escolha);
    editor->exec();
    // What the editor stored is not in this window's rows yet. They are read again and the grid
    // returns to the item that was opened.
    reabreItens(indice);
}

// View 0 shows both ticks of each slot, view 1 only the scheduling and view 2 only the checking.
// The columns not wanted are hidden, not left out, so the positions are the same in the three
// views.
void TCad_PrescricaoEnf::aplicaColunas(int vista)
{
    m_vista = vista;
    QList<ui::GridColumn> colunas{{QStringLiteral("GRUPO"), QStringLiteral("Diagnóstico/Risco"), 130},
                                  {QStringLiteral("DESCRICAO1"), QStringLiteral("Prescrição do Cuidado"), 220},
                                  {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 90},
                                  {QStringLiteral("POSOLOGIA"), QStringLiteral("Aprazamento"), 88}};
    for (int s = 0; s < prescricaoenf::kSlots; ++s) {
        const QString hora = prescricaoenf::tituloSlot(m_inicio, s);
        // Slot s takes the columns 4 + 2s for the scheduling and 5 + 2s for the checking: slot 0
        // has 4 and 5, slot 3 has 10 and 11. The checking column carries the hour only in view 2,
        // where its neighbour is hidden.
        colunas.append({prescricaoenf::coluna("APR", s), hora, 24, vista != 2});
        colunas.append({prescricaoenf::coluna("CHK", s), vista == 2 ? hora : QStringLiteral("«"), 24, vista != 1});
    }
    GridAprazar->setColumns(colunas);
    // Everything after the four item columns is a tick. It has to be declared after setColumns,
    // because it goes by the column's position.
    for (int c = 4; c < colunas.size(); ++c) GridAprazar->setCheckColumn(c, ui::CheckColumn{true});
}

void TCad_PrescricaoEnf::RadioGroup1Click(int vista) { aplicaColunas(vista); }

void TCad_PrescricaoEnf::AtualizaListagem()
{
    const QString codigo = w_Codigo->text().trimmed();
    const QString nome = w_nomepac->text().trimmed();
    Listagem->close();
    // The attendance code wins over the name when both are filled in, and must match exactly; text
    // that is not a number becomes -1 and lists nothing.
    if (!codigo.isEmpty()) {
        bool ok = false;
        const qint64 cps = codigo.toLongLong(&ok);
        Listagem->setSqlLine(3, QStringLiteral("WHERE P.CODIGOCPS = :CODIGOCPS"));
        Listagem->setParam(QStringLiteral("CODIGOCPS"), ok ? cps : -1);
    } else if (!nome.isEmpty()) {
        QString padrao = nome.toUpper();
        // What the user types is taken literally, not as wildcards: "a_b" becomes %A\_B%. The
        // backslash has to be doubled first, or the ones added for % and _ would be doubled in
        // turn.
        padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
        Listagem->setSqlLine(3, QStringLiteral("WHERE UPPER(PAC.A_NOME) LIKE :NOME ESCAPE '\\'"));
        Listagem->setParam(QStringLiteral("NOME"), QLatin1Char('%') + padrao + QLatin1Char('%'));
    } else {
        Listagem->setSqlLine(3, QStringLiteral("WHERE (1=1)"));
    }
    Listagem->open();
}

void TCad_PrescricaoEnf::DBGrid2DblClick()
{
    // A double click on an empty list has no number to go to.
    if (!registro::temLinha(Listagem)) return;
    VaiPara(Listagem->fieldByName(QStringLiteral("INDICE"))->asLargeInt());
}
