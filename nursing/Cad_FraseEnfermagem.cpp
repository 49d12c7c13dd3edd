/*
 * Builds a window over three linked datasets, protocol, phrases and materials, where each detail
 * takes its key from the data source above it, so a move in one reads the next ones again. The
 * constructor sets up the data first, then the widgets, then opens the details. Rights and the
 * order of saving are checked in the dataset hooks, so a change made in a grid meets the same
 * rules as one made with the buttons. State signals from the phrases and materials, and the base
 * class's notice about the protocol, come together in one routine that enables the phrase buttons.
 */
#include "nursing/Cad_FraseEnfermagem.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ConsultaMatMed.h"
#include "nursing/PrescricaoEnfRegras.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

const char* const kFraseEnfPrograma = "Protocolo Prescrição Enfermagem";

// The name is what tells these buttons apart in a search among the window's children. Auto-default
// is turned off because, inside a dialog, Qt would otherwise let Enter press one of them while the
// user is typing.
QPushButton* fraseEnfBotao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QLabel* fraseEnfBarra(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("QLabel { background: #4a6fa5; color: white; font-weight: bold; padding: 2px; }"));
    return l;
}

}  // namespace

TCad_FraseEnfermagem::TCad_FraseEnfermagem(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("PROTOCOLOENF"), QStringLiteral("P"), QStringLiteral("INDICE"), QString::fromUtf8(kFraseEnfPrograma), 2},
                      parent)
{
    setObjectName(QStringLiteral("Cad_FraseEnfermagem"));
    setWindowTitle(QStringLiteral("Protocolo de Prescrição de Enfermagem"));
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    // The alias P must stay the one handed to the base class above. The WHERE clause is a list
    // element of its own, so it can be replaced without touching the rest of the query.
    Registro->setObjectName(QStringLiteral("Protocolo"));
    Registro->setSql(QStringList{QStringLiteral("SELECT P.INDICE, P.DESCRICAO"), QStringLiteral("FROM PROTOCOLOENF P"),
                                 QStringLiteral("WHERE P.INDICE = 0"), QStringLiteral("ORDER BY P.INDICE")});
    registro::comandos(Registro, QStringLiteral("PROTOCOLOENF"), QStringLiteral("INDICE"), {QStringLiteral("INDICE"), QStringLiteral("DESCRICAO")});
    Registro->keyFields = QStringLiteral("INDICE");
    Registro->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PROTOCOLOENF"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Registro->addField(QStringLiteral("DESCRICAO"))->required = true;
    // The number put here is only a preview: generatorField applies at the post, so the key is
    // settled when the record is saved. Nothing may be linked to the previewed number before that,
    // which is why the phrases demand a stored protocol.
    Registro->onNewRecord = [](db::DataSet& ds) { regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PROTOCOLOENF"))); };
    xRegistro = new db::DataSource(Registro, this);

    Frases = new db::DataSet(s.Fatura, s.TransFatura, this);
    Frases->setObjectName(QStringLiteral("Frases"));
    // The parameter carries the name of the master's column: :INDICE is the protocol's key here,
    // not the phrase's own INDICE. Renaming either one breaks the link made by setMasterSource.
    Frases->setSql(QStringLiteral("SELECT * FROM FRASESPRESCRICAOENF WHERE PROTOCOLO = :INDICE ORDER BY INDICE"));
    QStringList colunas{QStringLiteral("INDICE"), QStringLiteral("PROTOCOLO"), QStringLiteral("DESCRICAO"), QStringLiteral("POSOLOGIA")};
    // One H column for each slot joins the columns written back. The grid below builds its hour
    // columns with the same call and the same bound, so the two lists must change together.
    for (int h = 0; h < prescricaoenf::kSlots; ++h) colunas << prescricaoenf::coluna("H", h);
    registro::comandos(Frases, QStringLiteral("FRASESPRESCRICAOENF"), QStringLiteral("INDICE"), colunas);
    Frases->keyFields = QStringLiteral("INDICE");
    Frases->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_FRASESPRESCRICAOENF"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Frases->addField(QStringLiteral("DESCRICAO"))->required = true;
    // The first 250 characters of the care text, for the grid only. It is left out of the written
    // columns and is read-only in the grid; the full DESCRICAO is edited in the memo.
    Frases->addCalculatedField(QStringLiteral("DESCRICAO1"), db::FieldType::String, 250);
    Frases->onCalcFields = [](db::Query& q) {
        q.fieldByName(QStringLiteral("DESCRICAO1"))->setValue(q.fieldByName(QStringLiteral("DESCRICAO"))->asString().left(250));
    };
    Frases->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_FRASESPRESCRICAOENF")));
        // The phrase is tied to the protocol standing on the screen. This holds because
        // beforeInsert has already refused the insert when that protocol is missing or still being
        // edited.
        regra::poe(&ds, "PROTOCOLO", regra::campo(Registro, "INDICE")->value());
    };
    Frases->beforeInsert = [this](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        if (!registro::temLinha(Registro) || !registro::navegando(Registro))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Grave o Protocolo antes de incluir as suas frases!"));
    };
    // The rights are asked in the hooks as well as in the buttons, because the grid is editable
    // and can start an edit without going through BitBtnClick.
    Frases->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Frases->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    Frases->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    // Each saved phrase is made permanent at once. The retaining commit keeps the transaction
    // going, so the three datasets that share it can stay open.
    Frases->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Frases->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    DataSource1 = new db::DataSource(Frases, this);
    Frases->setMasterSource(xRegistro);

    PROTOCOLOITEM_PEDIDO = new db::DataSet(s.Fatura, s.TransFatura, this);
    PROTOCOLOITEM_PEDIDO->setObjectName(QStringLiteral("PROTOCOLOITEM_PEDIDO"));
    // The outer join keeps a material in the list even when its product is no longer in MATMED;
    // its A_NOME is then null. The :INDICE of this query is the key of the phrase.
    PROTOCOLOITEM_PEDIDO->setSql(QStringLiteral("SELECT I.*, M.A_NOME FROM PROTOCOLOITEM_PEDIDO I LEFT JOIN MATMED M ON (M.CODIGOMM = I.PRODUTO) "
                                                "WHERE I.FRASESPRESCRICAOENF = :INDICE ORDER BY I.INDICE"));
    // A_NOME is missing from the written columns on purpose, since it belongs to MATMED and not to
    // this table.
    registro::comandos(PROTOCOLOITEM_PEDIDO, QStringLiteral("PROTOCOLOITEM_PEDIDO"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("FRASESPRESCRICAOENF"), QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("IP"), QStringLiteral("VERSAO"), QStringLiteral("USER2"),
                        QStringLiteral("DATA2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")});
    // Reading one row again needs the same join, or the product name would be lost. Here :INDICE
    // is the material's own key, unlike in the query above, where it is the phrase's.
    PROTOCOLOITEM_PEDIDO->setRefreshSql(QStringLiteral("SELECT I.*, M.A_NOME FROM PROTOCOLOITEM_PEDIDO I LEFT JOIN MATMED M ON "
                                                       "(M.CODIGOMM = I.PRODUTO) WHERE I.INDICE = :INDICE"));
    PROTOCOLOITEM_PEDIDO->keyFields = QStringLiteral("INDICE");
    // The material's key comes from the table's own generator, the one its
    // trigger draws from, at the save.
    PROTOCOLOITEM_PEDIDO->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PROTOCOLOITEM_PEDIDO"), 1,
                                            db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* produto = PROTOCOLOITEM_PEDIDO->addField(QStringLiteral("PRODUTO"));
    produto->required = true;
    // Validation hangs on the field and not on the grid, so a typed code and one put by
    // EscolheProduto are checked alike, and both bring the product name along.
    produto->onValidate = [this](db::Field& f) { validaProduto(f.value()); };
    PROTOCOLOITEM_PEDIDO->addField(QStringLiteral("QUANTIDADE"))->required = true;
    PROTOCOLOITEM_PEDIDO->addField(QStringLiteral("A_NOME"))->readOnly = true;
    PROTOCOLOITEM_PEDIDO->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PROTOCOLOITEM_PEDIDO")));
        // The material belongs to the phrase that is current now. The first set of stamps below
        // records who created the row, when, and from which station and version.
        regra::poe(&ds, "FRASESPRESCRICAOENF", regra::campo(Frases, "INDICE")->value());
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
    };
    // The same rule as for the phrases, one level down: the parent must be stored and at rest, as
    // the material copies its key.
    PROTOCOLOITEM_PEDIDO->beforeInsert = [this](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        if (!registro::temLinha(Frases) || !registro::navegando(Frases))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Grave a Frase antes de incluir os seus materiais!"));
    };
    PROTOCOLOITEM_PEDIDO->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    // A change fills the second set of stamps and leaves the creation ones as they were. They are
    // put when the edit begins, so cancelling the edit drops them with the rest.
    PROTOCOLOITEM_PEDIDO->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    PROTOCOLOITEM_PEDIDO->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    PROTOCOLOITEM_PEDIDO->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    PROTOCOLOITEM_PEDIDO->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    PROTOCOLOITEM_PEDIDO->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xItens = new db::DataSource(PROTOCOLOITEM_PEDIDO, this);
    PROTOCOLOITEM_PEDIDO->setMasterSource(DataSource1);

    // ------------------------------------------------------------ the form
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    for (const auto& [nome, texto] : {std::pair{"Primeiro", "|<"}, std::pair{"Anterior", "<"}, std::pair{"Proximo", ">"},
                                      std::pair{"Ultimo", ">|"}})
        barra->addWidget(fraseEnfBotao(this, QLatin1String(nome), QLatin1String(texto)));
    barra->addSpacing(8);
    auto* incluir = fraseEnfBotao(this, QStringLiteral("Incluir"), QStringLiteral("Incluir"));
    incluir->setDefault(true);
    barra->addWidget(incluir);
    barra->addWidget(fraseEnfBotao(this, QStringLiteral("Alterar"), QStringLiteral("Alterar")));
    barra->addWidget(fraseEnfBotao(this, QStringLiteral("Excluir"), QStringLiteral("Excluir")));
    barra->addWidget(fraseEnfBotao(this, QStringLiteral("Confirmar"), QStringLiteral("Gravar")));
    barra->addWidget(fraseEnfBotao(this, QStringLiteral("Cancelar"), QStringLiteral("Cancelar")));
    barra->addStretch();
    auto* estadoRotulo = new QLabel(QStringLiteral("Navegando..."), this);
    estadoRotulo->setObjectName(QStringLiteral("Estado"));
    barra->addWidget(estadoRotulo);
    raiz->addLayout(barra);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Codigo"), this));
    auto* codigo = new ui::DBEdit(this);
    codigo->setObjectName(QStringLiteral("w_Codigo"));
    // The edit is not bound to a dataset at this point: the "campo" property names its column, for
    // ligaControles to join it to xRegistro further down.
    codigo->setProperty("campo", QStringLiteral("INDICE"));
    codigo->setReadOnly(true);
    codigo->setMaximumWidth(90);
    topo->addWidget(codigo);
    auto* ir = fraseEnfBotao(this, QStringLiteral("BotaoCodigo"), QStringLiteral("Ir Para"));
    ir->setToolTip(QStringLiteral("Vai para o Registro...- F6"));
    topo->addWidget(ir);
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    auto* descricao = new ui::DBEdit(this);
    descricao->setObjectName(QStringLiteral("w_Descricao"));
    descricao->setProperty("campo", QStringLiteral("DESCRICAO"));
    topo->addWidget(descricao, 1);
    raiz->addLayout(topo);

    raiz->addWidget(fraseEnfBarra(this, QStringLiteral("Itens do Protocolo")));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setEditable(true);
    DBGrid1->setFieldReadOnly(QStringLiteral("INDICE"), true);
    DBGrid1->setFieldReadOnly(QStringLiteral("DESCRICAO1"), true);
    ui::GridEditor posologia;
    posologia.typed = true;
    posologia.pickList = QStringList{QStringLiteral("Única"), QStringLiteral("Relativa"), QStringLiteral("Diário"),
                                     QStringLiteral("Se necessário"), QStringLiteral("A critério Médico"), QStringLiteral("1/1 h"),
                                     QStringLiteral("2/2 h"), QStringLiteral("3/3 h"), QStringLiteral("4/4 h"), QStringLiteral("6/6 h"),
                                     QStringLiteral("8/8 h"), QStringLiteral("12/12 h"), QStringLiteral("24 h"), QStringLiteral("Em Jejum"),
                                     QStringLiteral("Após Almoço"), QStringLiteral("À Noite"), QStringLiteral("Manhã"), QStringLiteral("Sistemático")};
    DBGrid1->setFieldEditor(QStringLiteral("POSOLOGIA"), posologia);
    QList<ui::GridColumn> cf{{QStringLiteral("INDICE"), QStringLiteral("Código"), 55},
                             {QStringLiteral("DESCRICAO1"), QStringLiteral("Descrição"), 330},
                             {QStringLiteral("POSOLOGIA"), QStringLiteral("Posologia"), 100}};
    for (int h = 0; h < prescricaoenf::kSlots; ++h) cf.append({prescricaoenf::coluna("H", h), prescricaoenf::coluna("H", h), 34});
    DBGrid1->setColumns(cf);
    LigaPintaLinhasGrade(*DBGrid1);
    raiz->addWidget(DBGrid1, 2);

    auto* barraFrases = new QHBoxLayout;
    const char* const textos[] = {"|<", "<", ">", ">|", "Incluir", "Alterar", "Excluir", "Gravar", "Cancelar"};
    // One index runs through the whole class: the position in textos, the case in BitBtnClick and
    // the entry enabled in atualizaEstadoFrases. The object name is one higher, so index 0 is
    // "BitBtn1" and index 8 is "BitBtn9".
    for (int i = 0; i < 9; ++i) {
        BitBtn[i] = fraseEnfBotao(this, QStringLiteral("BitBtn%1").arg(i + 1), QLatin1String(textos[i]));
        barraFrases->addWidget(BitBtn[i]);
        connect(BitBtn[i], &QPushButton::clicked, this, ui::guarded([this, i] { BitBtnClick(i); }));
    }
    barraFrases->addStretch();
    EstadoFrases = new QLabel(QStringLiteral("Navegando..."), this);
    EstadoFrases->setObjectName(QStringLiteral("EstadoFrases"));
    barraFrases->addWidget(EstadoFrases);
    raiz->addLayout(barraFrases);
    estadoFrases = new ui::RecordWindow(this, DataSource1);
    estadoFrases->setStatusLabel(EstadoFrases);
    LigaDireitos(*estadoFrases);

    raiz->addWidget(fraseEnfBarra(this, QStringLiteral("Texto da Frase")));
    auto* baixo = new QHBoxLayout;
    // The memo works on the same current row as the phrase grid. The grid shows the shortened text
    // and this is where the whole DESCRICAO is changed.
    MemoFrase = new ui::DBRichEdit(this);
    MemoFrase->setObjectName(QStringLiteral("MemoFrase"));
    MemoFrase->setPlainField(true);
    MemoFrase->setDataSource(DataSource1);
    MemoFrase->setDataField(QStringLiteral("DESCRICAO"));
    baixo->addWidget(MemoFrase, 1);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(xItens);
    DBGrid2->setEditable(true);
    DBGrid2->setFieldReadOnly(QStringLiteral("A_NOME"), true);
    ui::GridEditor busca;
    busca.lookup = true;
    DBGrid2->setFieldEditor(QStringLiteral("PRODUTO"), busca);
    DBGrid2->setColumns({{QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 70},
                         {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 260},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80}});
    // F1 opens the product search with no starting letter; with another key, the text received
    // from the grid starts the search. The callback is not connected through ui::guarded, so it
    // guards itself against a refusal thrown inside.
    DBGrid2->onLookup = [this](db::Field*, int tecla, const QString& primeira) {
        ui::runGuarded([this, tecla, primeira] { EscolheProduto(tecla == Qt::Key_F1 ? QString() : primeira); });
    };
    baixo->addWidget(DBGrid2, 1);
    raiz->addLayout(baixo, 1);

    registro::ligaControles(this, xRegistro);
    montaRegistro();
    // Opened from the top down, phrases before materials, since each query takes its parameter
    // from the row above it.
    Frases->open();
    PROTOCOLOITEM_PEDIDO->open();
    // Connected after the datasets are open, so the opening itself does not run the routine; the
    // direct call at the end sets the first state of the buttons. The materials are watched for
    // state changes too.
    connect(DataSource1, &db::DataSource::stateChanged, this, [this] { atualizaEstadoFrases(); });
    connect(DataSource1, &db::DataSource::recordChanged, this, [this] { atualizaEstadoFrases(); });
    connect(xItens, &db::DataSource::stateChanged, this, [this] { atualizaEstadoFrases(); });
    atualizaEstadoFrases();
}

TCad_FraseEnfermagem::~TCad_FraseEnfermagem()
{
    // The data sources are children, deleted by the base destructors when this class's part is
    // already gone. Cutting the signals first keeps a late one from reaching atualizaEstadoFrases.
    if (DataSource1) DataSource1->disconnect(this);
    if (xItens) xItens->disconnect(this);
}

// The include button depends on the protocol's state as well, and the signals of DataSource1 tell
// nothing about that.
void TCad_FraseEnfermagem::estadoMudou() { atualizaEstadoFrases(); }

void TCad_FraseEnfermagem::atualizaEstadoFrases()
{
    // The record window is made after the buttons, so a call that comes earlier in the
    // construction finds nothing to update and leaves.
    if (!estadoFrases || !BitBtn[0]) return;
    const bool nav = registro::navegando(Frases);
    const bool protocolo = registro::navegando(Registro) && registro::temLinha(Registro);
    for (int i = 0; i < 4; ++i) BitBtn[i]->setEnabled(nav);
    // Only including looks at the protocol as well. For example, while a phrase is being typed nav
    // is false: the buttons 0 to 6 go off and only 7 and 8, confirm and cancel, are on.
    BitBtn[4]->setEnabled(nav && protocolo && DireitoNaJanela(this, "INCLUIR"));
    BitBtn[5]->setEnabled(nav && registro::temLinha(Frases) && DireitoNaJanela(this, "ALTERAR"));
    BitBtn[6]->setEnabled(nav && registro::temLinha(Frases) && DireitoNaJanela(this, "EXCLUIR"));
    BitBtn[7]->setEnabled(!nav);
    BitBtn[8]->setEnabled(!nav);
    estadoFrases->update();
}

void TCad_FraseEnfermagem::BitBtnClick(int i)
{
    switch (i) {
    case 0: Frases->first(); break;
    case 1: Frases->prior(); break;
    case 2: Frases->next(); break;
    case 3: Frases->last(); break;
    case 4:
        ExigeDireito(this, "INCLUIR");
        Frases->append();
        break;
    case 5:
        ExigeDireito(this, "ALTERAR");
        if (registro::temLinha(Frases)) Frases->edit();
        break;
    case 6:
        ExigeDireito(this, "EXCLUIR");
        if (registro::temLinha(Frases)) Frases->remove();
        break;
    case 7:
        if (registro::editando(Frases)) {
            // Text still in a control must reach the record before it is posted. When that fails,
            // the abort skips the post and the phrase stays in editing.
            if (!registro::gravaDigitacao(this, DataSource1)) db::abort();
            Frases->post();
        }
        break;
    case 8:
        if (registro::editando(Frases)) Frases->cancel();
        break;
    default: break;
    }
}

void TCad_FraseEnfermagem::EscolheProduto(const QString& letra)
{
    // A material needs a phrase to hang on, so without one the search does not even open.
    if (!registro::temLinha(Frases)) return;
    int codigo = 0;
    if (escolheProduto) {
        codigo = escolheProduto(letra);
    } else {
        TConsultaMatMed* c = ConsultaMatMed(this);
        c->TeclaInicial = letra;
        codigo = c->ShowModalParts() == 1 ? c->CodigoMM() : 0;
    }
    // Zero means that nothing was chosen, both from the dialog and from the replacement function;
    // the row is then not put into editing.
    if (codigo <= 0) return;
    // A row already in editing is used as it is. Otherwise the current material has its product
    // replaced, and a row is added only when the phrase has none: standing on the second of two
    // materials, the choice changes the second and adds no third.
    if (!registro::editando(PROTOCOLOITEM_PEDIDO)) {
        if (registro::temLinha(PROTOCOLOITEM_PEDIDO)) PROTOCOLOITEM_PEDIDO->edit();
        else PROTOCOLOITEM_PEDIDO->append();
    }
    regra::poe(PROTOCOLOITEM_PEDIDO, "PRODUTO", codigo);
}

void TCad_FraseEnfermagem::validaProduto(const QVariant& valor)
{
    bool ok = false;
    const int codigo = valor.toString().trimmed().toInt(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOMM, A_NOME, A_ATIVO FROM MATMED WHERE CODIGOMM = :CODIGOMM"));
    // Text that is not a number is searched as -1, so "abc" or an empty value ends in the same
    // "não Cadastrado" refusal as an unknown code.
    q.setParam(QStringLiteral("CODIGOMM"), ok ? codigo : -1);
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Produto não Cadastrado!"));
    // Only an S, after trimming, counts as active; a null or any other value is refused.
    if (q.field(2)->asString().trimmed() != QLatin1String("S"))
        regra::recusa(ui::MsgKind::Information,
                      QStringLiteral("Produto encontra-se desativado.\rDúvidas, entre em contato com o setor\rdo Estoque"));
    // The name is copied into the row at once, so the grid shows it before the material is saved
    // and read again through the join.
    PROTOCOLOITEM_PEDIDO->fieldByName(QStringLiteral("A_NOME"))->setValue(q.field(1)->asString());
}
