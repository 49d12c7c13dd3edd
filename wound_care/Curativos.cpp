/*
 * Edits wound-treatment records: a header row in PELEGRUPO_INFO and, linked to it by PELE, the
 * PELEGRUPO rows of the body regions treated. The datasets are built before the widgets, and
 * data-source signals then drive the screen: a header change refreshes the patient, professional
 * and map, while a region change refreshes the sheet, buttons and summary. Clicks on the body map
 * open or save regions, and a saved region is read back before it is shown again. Billing, copying
 * and printing work on a stored record at rest through queries of their own. The datasets and
 * queries built here share one connection and one transaction, so a commit made for one of them
 * reaches the others' pending work too.
 */
#include "wound_care/Curativos.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <initializer_list>
#include <set>
#include <tuple>
#include <utility>

#include "clinical_documents/AssinaturaNuvem.h"
#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "wound_care/ControlesRegistro.h"
#include "wound_care/FichaCurativo.h"
#include "wound_care/TextoCurativo.h"

namespace {

// The names come from the included list, so a new PELEGRUPO column is added there and not here.
// montaDatasets walks this array to tell registro::comandos which region columns to write; a
// column missing from the list is still read by SELECT G.*, but is not among those handed over for
// writing.
const char* const kCurColunas[] = {
#include "wound_care/ColunasCurativo.inc"
};

// Reads a column as text with trimming turned off, so free text keeps its spaces. Comparisons made
// on the result, such as the one with "S" in aplicaDependencias, therefore match just the exact
// stored text.
QString colunaCur(db::Query* q, const char* nome) { return db::columnText(q, nome, db::Trim::No); }

}  // namespace

// The order of the steps matters. montaTela binds controls to data sources that montaDatasets
// creates, and opening Pelegrupo can raise signals whose handlers touch the map, the header label
// and the summary, so the widgets must exist before it opens.
TCurativos::TCurativos(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("PELEGRUPO_INFO"), QStringLiteral("I"), QStringLiteral("INDICE"),
                       QString::fromUtf8("Tratamento da Lesão de Pele (Curativo)"), 2},
                      parent)
{
    setObjectName(QStringLiteral("Curativos"));
    setWindowTitle(QString::fromUtf8("Tratamento da Lesão de Pele (Curativo)"));
    // Both hooks are replaceable members, so the signing page and the occupation map can be
    // swapped without changing the callers. BuscaMapaClick tolerates an empty escolheNoMapa, but
    // imprime calls abrePaginaAssinatura without testing it, so that one has to stay set.
    abrePaginaAssinatura = [](const QString& nome) { AbrePaginaAssinatura(nome); };
    escolheNoMapa = [this] { return controles::escolheNoMapa(this); };
    montaDatasets();
    montaTela();
    // The regions follow the record shown from the start.
    Pelegrupo->open();
    montaRegistro();
    // One explicit pass puts the region panel in its starting state whether or not opening the
    // datasets raised a signal. With no region row, the sheet is disabled, the title falls back to
    // "Parte do Corpo" and the summary is empty.
    regiaoMudou();
}

TCurativos::~TCurativos()
{
    // xPeleGrupo is a child of the window, so Qt destroys it after this destructor body has run
    // and the members are gone. Cutting its connections to the window here keeps a late signal
    // from running regiaoMudou on a half-destroyed object.
    if (xPeleGrupo) xPeleGrupo->disconnect(this);
}

void TCurativos::montaDatasets()
{
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("PELEGRUPO_INFO"));
    // The condition (1=1) lets all records through and keeps the WHERE on a line of its own.
    // BuscaMapaClick passes mostra a replacement clause written with the alias I, so the alias
    // must not change without changing that clause as well.
    Registro->setSql(QStringList{QStringLiteral("SELECT I.INDICE, I.CODIGOCPS, I.DATA, I.A_MEDICOS, I.A_PACIENTE, I.USER1, I.DATAUSER1, "
                                                "I.USER2, I.DATAUSER2"),
                                 QStringLiteral("FROM PELEGRUPO_INFO I"), QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY I.INDICE")});
    // These are the columns written back, and they repeat the SELECT list above. A new header
    // column has to be added in both places, or it will be shown without being stored.
    registro::comandos(Registro, QStringLiteral("PELEGRUPO_INFO"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("DATA"), QStringLiteral("A_MEDICOS"),
                        QStringLiteral("A_PACIENTE"), QStringLiteral("USER1"), QStringLiteral("DATAUSER1"), QStringLiteral("USER2"),
                        QStringLiteral("DATAUSER2")});
    // The key is drawn from the generator at post time, not when the inclusion starts. An
    // inclusion that is given up uses no number, and code that runs while a new record is being
    // typed can't count on INDICE having a value.
    Registro->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PELEGRUPO_INFO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* cps = Registro->addField(QStringLiteral("CODIGOCPS"));
    cps->required = true;
    cps->displayLabel = QStringLiteral("Atendimento");
    cps->onValidate = [this](db::Field& f) { validaAtendimento(f.value()); };
    db::Field* data = Registro->addField(QStringLiteral("DATA"));
    data->required = true;
    data->displayLabel = QStringLiteral("Data");
    data->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    // The clock is read once, so the record's DATA and its inclusion stamp DATAUSER1 start out
    // identical. The user may change DATA afterwards; the inclusion stamp has no control on this
    // window.
    Registro->onNewRecord = [](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "DATAUSER1", agora);
        regra::poe(&ds, "USER1", registro::usuario());
    };
    // Only a change to an existing record fills USER2 and DATAUSER2. An insert leaves them alone,
    // and AuditoriaClick relies on that: an empty USER2 tells it that there is no later change to
    // report.
    Registro->beforePost = [](db::DataSet& ds) {
        if (ds.state() != db::State::Edit) return;
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
    };
    xRegistro = new db::DataSource(Registro, this);
    // Typing into a record at rest does nothing until "Alterar" or "Incluir".
    xRegistro->autoEdit = false;

    Pelegrupo = new db::DataSet(s.Fatura, s.TransFatura, this);
    Pelegrupo->setObjectName(QStringLiteral("Pelegrupo"));
    // The :INDICE parameter stands for the key of the header record, so the set holds the regions
    // of the record on screen. Newest rows come first, the same order by which ReconstroiTextos
    // picks the row that counts for a region.
    Pelegrupo->setSql(QStringList{QStringLiteral("SELECT G.* FROM PELEGRUPO G"), QStringLiteral("WHERE G.PELE = :INDICE"),
                                  QStringLiteral("ORDER BY G.INDICE DESC")});
    QStringList colunas{QStringLiteral("INDICE"), QStringLiteral("PELE")};
    // QNTAREALIZADAS is kept out of the written columns. SELECT G.* still reads it, and the
    // read-only counter in the top panel shows it, but a save never sends a value for it.
    for (const char* c : kCurColunas)
        if (qstrcmp(c, "QNTAREALIZADAS") != 0) colunas << QLatin1String(c);
    registro::comandos(Pelegrupo, QStringLiteral("PELEGRUPO"), QStringLiteral("INDICE"), colunas);
    Pelegrupo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PELEGRUPO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    controles::ligaRegioes(Pelegrupo, Registro, xRegistro);
    // The right is checked at the post itself, so a save started by the Salvar button, by a click
    // on another region, by clearing a choice or by printing meets the same check before anything
    // is written.
    Pelegrupo->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    // commitRetaining makes the change permanent but keeps the transaction context alive, so the
    // other datasets open on TransFatura stay open. It also commits anything else pending on that
    // shared transaction, so no half-finished work should be left on it when a region is saved or
    // deleted.
    Pelegrupo->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Pelegrupo->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xPeleGrupo = new db::DataSource(Pelegrupo, this);

    Atendimentos = new db::Query(s.Fatura, s.TransFatura, this);
    Atendimentos->setObjectName(QStringLiteral("Atendimentos"));
    // This list is for reading only and stays closed until listaAtendimentos supplies an
    // attendance number. Its INDICE column is needed even apart from its display: a double-click
    // on the grid uses it to move the window to that record.
    Atendimentos->setSql(QStringList{QStringLiteral("SELECT I.INDICE, I.A_MEDICOS, I.DATA, I.USER1 FROM PELEGRUPO_INFO I"),
                                     QStringLiteral("WHERE I.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY I.INDICE DESC")});
    Atendimentos->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
}

// Builds the whole window in code, then binds it and connects the signals. Object names are part
// of the behaviour here: aplicaDependencias, campoInicial, eventFilter, paginaMudou and the pop-up
// menu find or recognise widgets by them. Renaming a widget means looking for its name in those
// methods, since a failed lookup there is mostly silent.
void TCurativos::montaTela()
{
    // The record bar is the window's first child: the record's buttons are
    // found by name before any of a frame's own (the image bank has some).
    m_rodape = new QWidget(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(3);

    // Top panel: the record, its date, professional and attendance.
    auto* topo = new QWidget;
    topo->setObjectName(QStringLiteral("PainelTopo"));
    auto* gt = new QGridLayout(topo);
    gt->setContentsMargins(0, 0, 0, 0);
    auto* codigo = new ui::DBEdit;
    codigo->setObjectName(QStringLiteral("EditCodigo"));
    // The property "campo" holds the column name. No data field is set on this control here; the
    // binding is left to registro::ligaControles at the end of montaTela, which is given the panel
    // together with its data source.
    codigo->setProperty("campo", QStringLiteral("INDICE"));
    codigo->setReadOnly(true);
    codigo->setMaximumWidth(80);
    auto* vai = new QPushButton(QStringLiteral("Vai para o Registro...- F6"));
    vai->setObjectName(QStringLiteral("BotaoCodigo"));
    auto* data = controles::campo("w_DataHora", "DATA", 130);
    auto* medico = controles::campo("w_Medico", "A_MEDICOS", 70);
    auto* buscaMedico = new QPushButton(QStringLiteral("Busca Profissional"));
    buscaMedico->setObjectName(QStringLiteral("SpeedButton1"));
    w_med = new QLabel;
    w_med->setObjectName(QStringLiteral("w_med"));
    m_atendimento = controles::campo("w_CodigoCPS", "CODIGOCPS", 90);
    auto* buscaPac = new QPushButton(QStringLiteral("Buscar pelo Paciente"));
    buscaPac->setObjectName(QStringLiteral("buscaatendx"));
    auto* buscaMapa = new QPushButton(QString::fromUtf8("Busca pelo Mapa de Ocupação"));
    buscaMapa->setObjectName(QStringLiteral("SpeedButton3"));
    w_codigopac = new QLabel;
    w_codigopac->setObjectName(QStringLiteral("w_codigopac"));
    w_paciente = new QLabel;
    w_paciente->setObjectName(QStringLiteral("w_paciente"));
    w_paciente->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* auditoria = new QPushButton(QString::fromUtf8("Auditória - F12"));
    auditoria->setObjectName(QStringLiteral("BotaoAuditoria"));
    // This counter sits in the top panel, which is bound to the header record, but its value
    // belongs to the region row. That is why it carries no "campo" property and is tied to
    // xPeleGrupo by hand in the binding step.
    m_avaliacoes = new ui::DBEdit;
    m_avaliacoes->setObjectName(QStringLiteral("w_QNTAREALIZADAS"));
    m_avaliacoes->setReadOnly(true);
    m_avaliacoes->setMaximumWidth(50);
    const auto rot = controles::rotulo;
    gt->addWidget(rot("Registro", codigo), 0, 0);
    gt->addWidget(codigo, 0, 1);
    gt->addWidget(vai, 0, 2);
    gt->addWidget(rot("Data", data), 0, 3);
    gt->addWidget(data, 0, 4);
    gt->addWidget(rot("Profissional", medico), 0, 5);
    gt->addWidget(medico, 0, 6);
    gt->addWidget(buscaMedico, 0, 7);
    gt->addWidget(w_med, 0, 8, 1, 3);
    gt->addWidget(rot("Atendimento", m_atendimento), 1, 0);
    gt->addWidget(m_atendimento, 1, 1);
    gt->addWidget(buscaPac, 1, 2);
    gt->addWidget(buscaMapa, 1, 3, 1, 2);
    gt->addWidget(w_codigopac, 1, 5);
    gt->addWidget(w_paciente, 1, 6, 1, 3);
    gt->addWidget(auditoria, 0, 11);
    gt->addWidget(rot("Quantidade de Avaliações Realizadas", m_avaliacoes), 1, 9, 1, 2, Qt::AlignRight);
    gt->addWidget(m_avaliacoes, 1, 11);
    gt->setColumnStretch(8, 1);
    raiz->addWidget(topo);

    auto* meio = new QHBoxLayout;
    raiz->addLayout(meio, 1);

    // Left panel: the region, the body map, the record's regions and their buttons.
    auto* esquerda = new QWidget;
    esquerda->setObjectName(QStringLiteral("PainelEsquerdo"));
    esquerda->setFixedWidth(360);
    auto* ve = new QVBoxLayout(esquerda);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->setSpacing(2);
    Cabecalho = new QLabel(QStringLiteral("Parte do Corpo"));
    Cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    Cabecalho->setAlignment(Qt::AlignCenter);
    Cabecalho->setStyleSheet(QStringLiteral("font-weight: bold; background: #e9e9e9; padding: 2px;"));
    ve->addWidget(Cabecalho);
    Mapa = new TMapaCorporal;
    ve->addWidget(Mapa, 1);
    m_gradeRegioes = new ui::DBGrid;
    m_gradeRegioes->setObjectName(QStringLiteral("DBGrid1"));
    m_gradeRegioes->setDataSource(xPeleGrupo);
    m_gradeRegioes->setColumns({{QStringLiteral("NomeParteCorpo"), QStringLiteral("Parte do Corpo"), 300}});
    m_gradeRegioes->setMaximumHeight(90);
    // The grid serves to show and pick region rows. Turning off its edit triggers leaves the
    // definition pages as the place where a region is changed.
    m_gradeRegioes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ve->addWidget(m_gradeRegioes);
    auto* botoesRegiao = new QHBoxLayout;
    m_salvarRegiao = new QPushButton(QStringLiteral("Salvar"));
    m_salvarRegiao->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelarRegiao = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelarRegiao->setObjectName(QStringLiteral("BitBtn3"));
    m_excluirRegiao = new QPushButton(QStringLiteral("Excluir"));
    m_excluirRegiao->setObjectName(QStringLiteral("BitBtn4"));
    for (QPushButton* b : {m_salvarRegiao, m_cancelarRegiao, m_excluirRegiao}) botoesRegiao->addWidget(b);
    ve->addLayout(botoesRegiao);
    // The button stays hidden until cabecalhoMudou finds an attendance whose plan has FROMCONVENIO
    // "10". The code in the caption is the one CobrancaClick stores in two pieces: GRUPOSUS "04"
    // followed by CODIGOAMB "01010015" gives 0401010015. The caption, that split and the two
    // duplicate checks must change together.
    BotaoCobranca1 = new QPushButton(QStringLiteral("Cobrar: 0401010015"));
    BotaoCobranca1->setObjectName(QStringLiteral("BotaoCobranca1"));
    BotaoCobranca1->setVisible(false);
    ve->addWidget(BotaoCobranca1);
    meio->addWidget(esquerda);

    // Right: the region's definitions, the images, the summary and the attendance's records.
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::East);
    meio->addWidget(PageControl1, 1);
    TabSheet7 = new QWidget;
    TabSheet7->setObjectName(QStringLiteral("TabSheet7"));
    auto* vd = new QVBoxLayout(TabSheet7);
    vd->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    vd->addWidget(PageControl2);
    PageControl1->addTab(TabSheet7, QString::fromUtf8("Definições"));

    // "Tipo de Lesão".
    auto* tipos = controles::marcas("GrupoTipoLesao", "Tipo de Lesão",
                            {{"TLCIRURGICA", "Cirúrgica"},
                             {"TLQUEIMADURA", "Queimadura"},
                             {"TLDESISCENCIA", "Deiscência"},
                             {"TLFISTULA", "Fístula"},
                             {"TLTRAUMATICA", "Traumática"},
                             {"TLULCERAP", "Úlcera por pressão"},
                             {"TLPDIABETICO", "Pé Diabético"},
                             {"TLVASCULOGENICA", "Vasculogênica"},
                             {"TLOSTOMIA", "Estoma"}},
                            3);
    // The cast relies on controles::marcas giving the group a QGridLayout. Nine marks in three
    // columns take rows 0 to 2, so the free-text field goes to row 3. A tenth mark would reach row
    // 3 as well, and the field would then have to move down.
    static_cast<QGridLayout*>(tipos->layout())->addWidget(controles::rotulado("Outros", controles::edicao("REGIAOOUTROS", 200)), 3, 0, 1, 3);
    // In each pair the first string is the value kept in the column and the second is the label on
    // screen. Labels may be reworded freely, but changing a code changes the meaning of rows
    // already stored, and aplicaDependencias compares some codes and marks literally.
    PageControl2->addTab(
        controles::paginaComBase("TabTipoLesao",
                  {{tipos, controles::escolha("TIPOLESAO", "Tipo", {{"1", "Aguda"}, {"2", "Crônica"}}, 2),
                    controles::escolha("ETIOLOGIA", "Etiologia", {{"1", "Térmica"}, {"2", "Elétrica"}, {"3", "Química"}, {"4", "Radioativa"}}, 2),
                    controles::escolha("GRAU_QUEIMADURA", "Grau Queimadura", {{"1", "Primeiro"}, {"2", "Segundo"}, {"3", "Terceiro"}}, 3),
                    controles::escolha("VASCULOGENICA", "Vasculogênica", {{"1", "Venosa"}, {"2", "Arterial"}, {"3", "Mista"}}, 3)},
                   {controles::escolha("TRAUMATICA", "Traumática",
                               {{"1", "Incisiva"}, {"2", "Perfurante"}, {"3", "Contusa"}, {"4", "Cortocontusa"}, {"5", "Transfixante"}, {"6", "Escoriação"}},
                               2),
                    controles::escolha("ULCERAPRESSAO", "Úlcera por Pressão",
                               {{"1", "I - Hiperemia fixa"},
                                {"2", "II - Flictema rompido ou íntegro"},
                                {"3", "III - Tecido subcutâneo"},
                                {"4", "IV - Músculo, fáscia, osso, tendão e articulação"},
                                {"5", "Úlcera não estadiável"},
                                {"6", "Lesão tissular profunda"}}),
                    controles::escolha("OSTOMIA", "Estoma",
                               {{"1", "Traqueostomia"}, {"2", "Colostomia"}, {"3", "Jejunostomia"}, {"4", "Ileostomia"}, {"5", "Urostomia"}, {"6", "Gastronomia"}},
                               3)}},
                  {controles::escolha("PEDIABETICO", "Pé Diabético",
                               {{"1", "Grau 0 - Risco elevado, ausência de úlcera (calosidades, dedos em garras ou outras Anormalidades Ósseas)"},
                                {"2", "Grau 1 - Úlcera superficial, não infectada"},
                                {"3", "Grau 2 - Úlcera profunda, ausência de abscesso ou osteomielite"},
                                {"4", "Grau 3 - Úlcera profunda com osteomielite ou formação de abscesso"},
                                {"5", "Grau 4 - Gangrena localizada (dedo, parte dianteira do pé ou calcanhar)"},
                                {"6", "Grau 5 - Gangrena em todo pé"}})}),
        QString::fromUtf8("Tipo de Lesão"));

    // "Caracteristica da Lesão".
    auto* aspecto = controles::marcas("GrupoAspecto", "Aspecto do Exsudato",
                              {{"ASPSEROSO", "Seroso"},
                               {"ASPPURULENTO", "Purulento"},
                               {"ASPSANGUI", "Sanguinolento"},
                               {"ASPSERO", "Serosanguinolento"},
                               {"ASPPIO", "Piosanguinolento"},
                               {"ASPOUTRO", "Outros"}},
                              2);
    // Six marks in two columns fill rows 0 to 2, which leaves row 3 for the text that goes with
    // "Outros". aplicaDependencias enables this field by the name e_ASPOUTROEDIT while ASPOUTRO is
    // marked.
    static_cast<QGridLayout*>(aspecto->layout())->addWidget(controles::edicao("ASPOUTROEDIT", 200), 3, 0, 1, 2);
    auto* dimensao = new QGroupBox(QString::fromUtf8("Dimensão"));
    dimensao->setObjectName(QStringLiteral("GrupoDimensao"));
    auto* ld = new QVBoxLayout(dimensao);
    ld->setContentsMargins(4, 2, 4, 2);
    ld->addWidget(controles::rotulado("Largura", controles::edicao("LARGURA", 60), "cm"));
    ld->addWidget(controles::rotulado("Comprimento", controles::edicao("COMPRIMENTO", 60), "cm"));
    ld->addWidget(controles::rotulado("Profundidade", controles::edicao("PROFUNDIDADE", 60), "cm"));
    PageControl2->addTab(
        controles::paginaComBase("TabCaracteristica",
                  {{controles::marcas("GrupoColoracao", "Coloração do Leito da Ferida",
                              {{"COLORNEGRO", "Negro - Tecido Necrótico"},
                               {"COLORAMA", "Amarelo - Tecido Desvitalizado, Esfacelo"},
                               {"COLORVER", "Vermelho - Tecido Granulado"},
                               {"EPITELIZACAO", "Rosa - Epitelização"},
                               {"COLORVERDE", "Verde - Infecção"},
                               {"COLORROSA", "Tecido - Rosa Palida"},
                               {"HIPERGRANULACAO", "Vermelho Hipergranulação"}}),
                    aspecto,
                    controles::escolha("QNTEXSUDATO", "Quantidade de Exsudato", {{"1", "Ausente"}, {"2", "Mínimo"}, {"3", "Moderado"}, {"4", "Abundante"}}, 2)},
                   {controles::marcas("GrupoBorda", "Borda",
                              {{"BORDAFIXA", "Aderida"},
                               {"BORDADESC", "Descolada"},
                               {"BORDALIVRES", "Hiperqueratose"},
                               {"BORDAMACERADA", "Macerada"},
                               {"BORDAHIPER", "Hiperemiada"},
                               {"BORDAEPTELIZADA", "Epitelizada"},
                               {"BORDAEPIBOLIA", "Epibolia"},
                               {"BORDAERITEMA", "Eritema"}},
                              2),
                    controles::escolha("TIPOBORDA", "Tipo", {{"R", "Regular"}, {"I", "Irregular"}}, 2), dimensao,
                    controles::escolha("CARGABAC", "Carga Bacteriana", {{"1", "Limpa"}, {"2", "Contaminada"}, {"3", "Infectada"}, {"4", "Colonizada"}}, 2)},
                   {controles::marcas("GrupoEstoma", "Característica do Estoma",
                              {{"OSTDP", "Dermatite Periestomal"},
                               {"OSTRETRA", "Retração"},
                               {"OSTNECRO", "Necrose"},
                               {"OSTINF", "Infecção"},
                               {"OSTPROLAP", "Prolapso"},
                               {"OSTHP", "Hérnia Periestomal"},
                               {"OSTHEMORR", "Hemorragia"},
                               {"OSTSA", "Sem Alterações"},
                               {"ESTENOSE", "Estenose"}}),
                    controles::escolha("ODOR", "Odor", {{"1", "Ausente"}, {"2", "Leve"}, {"3", "Moderado"}, {"4", "Intenso"}}, 2),
                    controles::escolha("DOR", "Dor", {{"1", "Sem"}, {"2", "Leve"}, {"3", "Moderada"}, {"4", "Intensa"}, {"5", "Insuportável"}}, 2)}}),
        QString::fromUtf8("Caracteristica da Lesão"));

    // "Prescrição".
    auto* limpeza = controles::marcas("GrupoLimpeza", "Solução de Limpeza",
                              {{"SLPROTOSAN", "Polihexanida e biguanida (PHMB)"}, {"SLSOROFISI", "Solução Fisiológica 0,9%"}, {"CLOROREXIDINA", "Clororexidina 2% sabão"}});
    auto* volume = controles::escolha("TIPOSOLUCAO", " Volume ", {{"0", "50ml"}, {"1", "100ml"}, {"2", "250ml"}, {"3", "500ml"}}, 4);
    // The group is renamed because aplicaDependencias shows and hides it as DBRadioGroup7. Its
    // "campo" property still names TIPOSOLUCAO, so the right-click menu can clear it like any
    // other choice. The three cleaning marks take rows 0 to 2 of the parent group, hence row 3 for
    // the volume and row 4 for the quantity.
    volume->setObjectName(QStringLiteral("DBRadioGroup7"));
    static_cast<QGridLayout*>(limpeza->layout())->addWidget(volume, 3, 0);
    auto* quantSolucao = controles::edicao("QUANTSOLUCAO", 50);
    quantSolucao->setObjectName(QStringLiteral("DBEdit4"));
    auto* linhaQuant = controles::rotulado("Quantidade", quantSolucao);
    // The caption is reached as the first label inside the row and given its own name, so that it
    // can be hidden along with the quantity field. Hiding DBEdit4 alone would leave the word
    // "Quantidade" standing by itself.
    linhaQuant->findChild<QLabel*>()->setObjectName(QStringLiteral("Label12"));
    static_cast<QGridLayout*>(limpeza->layout())->addWidget(linhaQuant, 4, 0);
    // Adds a quantity line below whatever the group already holds. The number of items in the
    // layout is used as the row: with four options, each its own item, count() is 4 and row 4 is
    // the first free one. With several columns it skips some rows, which stay empty and take no
    // height. A span of -1 stretches the line to the right edge.
    const auto comQuant = [](QGroupBox* g, const char* coluna) {
        static_cast<QGridLayout*>(g->layout())->addWidget(controles::rotulado("Quantidade", controles::edicao(coluna, 50)), g->layout()->count(), 0, 1, -1);
        return g;
    };
    // The codes don't follow the order on screen: the third option is stored as "5" and the fourth
    // as "3". They are data and not positions, so renumbering them to look tidy would relabel
    // existing records.
    auto* gazes = controles::escolha("GAZES", "Gazes não aderentes - Tipos",
                             {{"0", "Gaze rayon com AGE 7,5 x 7,5"}, {"1", "Gaze rayon com AGE 7,5 x 15"}, {"5", "Gaze rayon com petrolato 7,6 x 7,6"},
                              {"3", "Gaze rayon com petrolato 7,5 x 20"}});
    auto* alginatos = new QWidget;
    {
        auto* l = new QVBoxLayout(alginatos);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(controles::escolha("ALGINATOS", "Alginatos - Tipos", {{"1", "Alginato de cálcio placa"}, {"2", "Alginato de cálcio fita"}}, 2));
        l->addWidget(controles::escolha("ALGINATOSTAMANHO", "Tamanho", {{"1", "10x10"}, {"2", "15x15"}}, 2));
        l->addWidget(controles::rotulado("Quantidade", controles::edicao("QUANTANGINATO", 50)));
    }
    auto* filmes = new QWidget;
    {
        auto* l = new QVBoxLayout(filmes);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(controles::escolha("FILMES", "Filmes Transparentes - Tipos de Filme",
                                {{"1", "Película de poliuretano (não estéril)"},
                                 {"2", "Película de poliuretano (estéril)"},
                                 {"3", "Película de poliuretano c/ coxin absorvente"}}));
        l->addWidget(controles::escolha("FILMESTAMANHO", "Tamanho",
                                {{"1", "5x10"}, {"2", "6,5x5"}, {"3", "10x12"}, {"4", "12x25"}, {"5", "15,5x8"}, {"6", "25x10"}, {"7", "15x20"}}, 4));
        l->addWidget(controles::rotulado("Quantidade", controles::edicao("QUANTFILME", 50)));
    }
    auto* hidro = new QWidget;
    {
        auto* l = new QVBoxLayout(hidro);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(controles::escolha("HIDROCOLOIDES", "Hidrocolóides - Tipos",
                                {{"1", "Carboximetilcelulose placa transparente"}, {"2", "Carboximetilcelulose placa com alginato"}}));
        l->addWidget(controles::escolha("HIDROCOLOIDESTAMANHO", "Tamanho", {{"1", "9x14"}, {"2", "10x10"}, {"3", "15x15"}, {"4", "20x20"}}, 4));
        l->addWidget(controles::rotulado("Quantidade", controles::edicao("QUANTFILMEH", 50)));
        l->addWidget(controles::escolha("HIDROGEL", "Hidrogel", {{"1", "Hidrogel estéril"}, {"2", "Hidrogel não estéril"}}, 2));
    }
    auto* espuma = new QWidget;
    {
        auto* l = new QVBoxLayout(espuma);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(controles::escolha("ESPUMA", "Hidropolímero - Tipos",
                                {{"1", "Com bordas adesivas"}, {"2", "Sem bordas adesiva"}, {"3", "Com borda de Silicone"}}));
        l->addWidget(controles::escolha("ESPUMATAMANHO", "Tamanho",
                                {{"1", "5x6"}, {"2", "9x9"}, {"3", "10x10"}, {"4", "10x20"}, {"5", "12,5x12,5"}, {"6", "17,5x17,5"}, {"7", "22,5x22,5"},
                                 {"8", "15x15"}, {"9", "23x23,2"}},
                                3));
        l->addWidget(controles::rotulado("Quantidade", controles::edicao("QUANTESPUMA", 50)));
        l->addWidget(controles::marcas("GrupoCavidade", "", {{"ESPALLECAVITY", "Espuma para cavidade"}}));
    }
    auto* vac = new QWidget;
    {
        auto* l = new QVBoxLayout(vac);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(controles::escolha("TERAPIAPRESSAONEGATIVA", "Terapia por pressão negativa - Tipos", {{"1", "Espuma simples"}, {"2", "Espuma com prata"}}, 2));
        l->addWidget(controles::escolha("TAMESPUMA1", "Tamanho", {{"1", "Pequena"}, {"2", "Media"}, {"3", "Grande"}}, 3));
        l->addWidget(controles::escolha("RESESPUMA1", "Reservatório", {{"1", "300"}, {"2", "500"}, {"3", "1000"}}, 3));
        l->addWidget(controles::rotulado("Quantidade", controles::edicao("QUANTESPUMA1", 50)));
    }
    auto* prata = new QWidget;
    {
        auto* l = new QVBoxLayout(prata);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(controles::escolha("COBERTURA", "Cobertura com prata - Tipo",
                                {{"1", "Hidrofibra c/ prata"}, {"2", "Espuma com prata"}, {"3", "Malha c/ prata nanocristalina"}, {"4", "Alginato c/ prata"},
                                 {"5", "Carvão ativado c/ prata"}}));
        l->addWidget(controles::escolha("COBERTURATAMANHO", "Tamanho", {{"1", "10x10"}, {"2", "10,5x10,5"}, {"3", "15x15"}, {"4", "19x10,5"}}, 4));
        l->addWidget(controles::rotulado("Quantidade", controles::edicao("QUANTPRATA", 50)));
    }
    auto* secundaria = new QWidget;
    {
        auto* l = new QVBoxLayout(secundaria);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(comQuant(controles::escolha("ATADURACREPOM", "Cobertura Secundária - Atadura",
                                         {{"1", "Atadura de Crepom 10x10"}, {"2", "Atadura de Crepom 15x15"}, {"3", "Atadura de Crepom 20x20"}}),
                              "QUANTGAZE2"));
        auto* gaze = new QGroupBox(QStringLiteral("Gaze"));
        gaze->setObjectName(QStringLiteral("GrupoGaze"));
        auto* lg = new QVBoxLayout(gaze);
        lg->setContentsMargins(4, 2, 4, 2);
        lg->addWidget(controles::rotulado("Estéril 7,5 x 7,5", controles::edicao("GAZEESTERIL", 50)));
        l->addWidget(gaze);
        auto* algodoada = new QGroupBox(QStringLiteral("Gase Algodoada"));
        algodoada->setObjectName(QStringLiteral("GrupoAlgodoada"));
        auto* la = new QHBoxLayout(algodoada);
        la->setContentsMargins(4, 2, 4, 2);
        la->addWidget(controles::rotulado("Pequeno", controles::edicao("ZOLBECPEQUENO", 40)));
        la->addWidget(controles::rotulado("Médio", controles::edicao("ZOLBECMEDIO", 40)));
        la->addWidget(controles::rotulado("Grande", controles::edicao("ZOLBECGRANDE", 40)));
        l->addWidget(algodoada);
        // The options are listed by length of interval, not by code. "A cada 2 dias" is stored as
        // "6" yet stands second, between "1" for daily and "2" for every three days.
        auto* troca = controles::escolha("TEMPOTROCA", "Tempo de troca - Tempo",
                                 {{"1", "Troca diária"}, {"6", "A cada 2 dias"}, {"2", "A cada 3 dias"}, {"3", "A cada 5 dias"}, {"4", "A cada 7 dias"}, {"5", "Outros"}},
                                 3);
        l->addWidget(troca);
        l->addWidget(controles::rotulado("Outro intervalo", controles::edicao("TEMPOTROCAOUTROS", 150)));
        l->addWidget(controles::escolha("TERAPIACOMPRESSIVA", "Terapia compressiva", {{"1", "Compressão inelástica"}, {"2", "Compressão elástica"}}, 2));
    }
    auto* condutas = controles::marcas("GrupoCondutas", "Outras Condutas",
                               {{"OCINDCULTFERIDA", "Indico cultura da ferida"},
                                {"OCAVACIRURGERAL", "Sugiro avaliação com Cirurgia Geral"},
                                {"OCAVALIANUTRI", "Solicito avaliação nutricional"},
                                {"OCOUTROS", "Outros"}});
    static_cast<QGridLayout*>(condutas->layout())->addWidget(controles::edicao("OCOUTROSEDIT", 200), 4, 0);
    auto* prescEstoma = controles::marcas("GrupoPrescEstoma", "Prescrição do Estoma",
                                  {{"PPERIOSTPASOST", "Pasta para estoma"},
                                   {"PPERIOSTPOOST", "Pó para estoma"},
                                   {"PPERIOSTLENCO", "Lenço para estoma"},
                                   {"PPERIOSTSPRAY", "Película protetora spray"},
                                   {"PPTRAQUEOSTOMIA", "Para Traqueostomia"},
                                   {"PPERIOSTOUTROS", "Outros"}},
                                  2);
    static_cast<QGridLayout*>(prescEstoma->layout())->addWidget(controles::edicao("PPERIOSTOUTROEDIT", 200), 3, 0, 1, 2);
    PageControl2->addTab(
        controles::paginaComBase("TabPrescricao",
                  {{limpeza,
                    controles::marcas("GrupoPHMB", "Polihexanida e Biguanida (PHMB)",
                              {{"PHMBAQUASPRAY", "PHMB Spray"},
                               {"PHMBAQUAGEL", "PHMB Gel"},
                               {"PHMBGAZE", "Gaze com PHMB"},
                               {"PHMBESPUMA1", "Espuma de PHMB 10x10"},
                               {"PHMBESPUMA2", "Espuma de PHMB 15x15"}},
                              2),
                    controles::marcas("GrupoAGE", "Ácidos Graxos Essenciais", {{"ACIDOGRAXOS", "AGE Óleo"}}), comQuant(gazes, "QUANTGAZE"), alginatos,
                    controles::marcas("GrupoAntisseptica", "Solução antiseptica", {{"CLOREX1", "Clororexida Alcoolica"}, {"CLOREX2", "Clororexida Aquosa"}}, 2)},
                   {filmes, hidro, espuma, vac, prata, secundaria, condutas, prescEstoma}}),
        QString::fromUtf8("Prescrição"));
    // The notes lie inside TabSheet7, so they are bound to the region row through "campo" like the
    // other pages. Each region row thus has its own OBSERVACAO, and the text is saved and
    // cancelled together with the region.
    auto* observacao = new ui::DBRichEdit;
    observacao->setObjectName(QStringLiteral("w_OBSERVACAO"));
    observacao->setProperty("campo", QStringLiteral("OBSERVACAO"));
    auto* paginaObs = new QWidget;
    paginaObs->setObjectName(QStringLiteral("TabObservacao"));
    auto* lo = new QVBoxLayout(paginaObs);
    lo->addWidget(observacao);
    PageControl2->addTab(paginaObs, QString::fromUtf8("Evolução/Observação"));

    auto* imagens = new QWidget;
    imagens->setObjectName(QStringLiteral("TabImagens"));
    auto* li = new QVBoxLayout(imagens);
    li->setContentsMargins(0, 0, 0, 0);
    // The image bank must remain a direct child of this page. cabecalhoMudou compares the current
    // page with BancoImagens1->parentWidget() to decide whether to load images, and a container
    // placed in between would make that comparison fail.
    BancoImagens1 = new TBancoImagens(imagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    li->addWidget(BancoImagens1);
    PageControl1->addTab(imagens, QStringLiteral("Anexo Imagens"));

    auto* resumo = new QWidget;
    resumo->setObjectName(QStringLiteral("TabResumo"));
    auto* lr = new QVBoxLayout(resumo);
    Texto = new QTextEdit;
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setReadOnly(true);
    // The layout makes the page the parent of Texto. paginaMudou relies on this when it sends the
    // user to the summary through Texto->parentWidget().
    lr->addWidget(Texto);
    PageControl1->addTab(resumo, QStringLiteral("Resumo"));

    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("TabAtendimentos"));
    auto* ll = new QVBoxLayout(lista);
    m_gradeAtendimentos = new ui::DBGrid;
    m_gradeAtendimentos->setObjectName(QStringLiteral("DBGrid2"));
    m_gradeAtendimentos->setDataSource(new db::DataSource(Atendimentos, this));
    m_gradeAtendimentos->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Indice"), 70},
                                     {QStringLiteral("A_MEDICOS"), QStringLiteral("Profissional"), 90},
                                     {QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                                     {QStringLiteral("USER1"), QStringLiteral("User"), 60}});
    m_gradeAtendimentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ll->addWidget(m_gradeAtendimentos);
    auto* busca = new QHBoxLayout;
    EditAtendimento = new QLineEdit;
    EditAtendimento->setObjectName(QStringLiteral("EditAtendimento"));
    EditAtendimento->setMaximumWidth(100);
    auto* rotBusca = new QLabel(QStringLiteral("Buscar outros atendimentos"));
    rotBusca->setBuddy(EditAtendimento);
    auto* buscaOutro = new QPushButton(QStringLiteral("Buscar pelo Paciente"));
    buscaOutro->setObjectName(QStringLiteral("BuscaOutroPaciente"));
    busca->addWidget(rotBusca);
    busca->addWidget(EditAtendimento);
    busca->addWidget(buscaOutro);
    busca->addStretch();
    ll->addLayout(busca);
    PageControl1->addTab(lista, QStringLiteral("Atendimentos"));

    // Bottom panel: moving over the records and the record's actions.
    m_rodape->setObjectName(QStringLiteral("PainelRodape"));
    auto* lb = new QHBoxLayout(m_rodape);
    lb->setContentsMargins(0, 0, 0, 0);
    // The first string becomes the object name and the second the caption, and the two can differ:
    // the button named "Cancelar" reads "NaoConfirmar". Code that looks for a button uses the
    // name, so captions can change without breaking it.
    const struct {
        const char* nome;
        const char* texto;
    } botoes[] = {{"Primeiro", "Primeiro Registro"}, {"Anterior", "Registro Anterior"}, {"Proximo", "Proximo Registro"}, {"Ultimo", "Ultimo Registro"},
                  {"Incluir", "Incluir"},           {"Alterar", "Alterar"},            {"Excluir", "Excluir"},           {"Confirmar", "Confirmar"},
                  {"Cancelar", "NaoConfirmar"},     {"Imprimir", "Imprimir"},          {"BitBtn5", "Copiar"}};
    for (const auto& b : botoes) {
        auto* p = new QPushButton(QString::fromUtf8(b.texto));
        p->setObjectName(QLatin1String(b.nome));
        // In a Qt dialog, pressing Enter activates an auto-default button. Turning this off keeps
        // Enter in a field from setting off a record action such as Excluir.
        p->setAutoDefault(false);
        lb->addWidget(p);
    }
    m_rodape->findChild<QPushButton*>(QStringLiteral("Excluir"))->setToolTip(QStringLiteral("Excluir"));
    m_copiar = m_rodape->findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    m_copiar->setToolTip(QString::fromUtf8("Copiar Prescrição Médica"));
    auto* estadoRot = new QLabel;
    estadoRot->setObjectName(QStringLiteral("Estado"));
    lb->addStretch();
    lb->addWidget(estadoRot);
    raiz->addWidget(m_rodape);

    // Binding.
    registro::ligaControles(topo, xRegistro);
    m_avaliacoes->setDataSource(xPeleGrupo);
    m_avaliacoes->setDataField(QStringLiteral("QNTAREALIZADAS"));
    registro::ligaControles(TabSheet7, xPeleGrupo);

    // The "Cancelar" pop-up menu of every choice.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* limpa = popup->addAction(QStringLiteral("Cancelar"));
    connect(limpa, &QAction::triggered, this, ui::guarded([this, limpa] {
                if (auto* g = findChild<QGroupBox*>(limpa->toolTip())) LimpaEscolha(g);
            }));
    for (QGroupBox* g : TabSheet7->findChildren<QGroupBox*>()) {
        // Groups without a "campo" property don't stand for a single column, as with the
        // dimensions box, so there is nothing for the menu to clear and they get none.
        if (g->property("campo").toString().isEmpty()) continue;
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [g, popup, limpa](const QPoint& p) {
            // The name must be stored before the menu opens, because the handler of the action has
            // no other way to know which group was clicked. It works for renamed groups too, since
            // the current object name is used.
            limpa->setToolTip(g->objectName());
            popup->popup(g->mapToGlobal(p));
        });
    }

    // Connects a button to a method through ui::guarded. Rights checks, refusals and database
    // errors leave these methods as exceptions, and Qt does not support exceptions passing through
    // its event loop, so they have to be caught inside the slot. New buttons should be connected
    // in the same way.
    const auto liga = [this](QAbstractButton* b, void (TCurativos::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(buscaMedico, &TCurativos::BuscaProfissionalClick);
    liga(buscaPac, &TCurativos::BuscaPacienteClick);
    liga(buscaMapa, &TCurativos::BuscaMapaClick);
    liga(auditoria, &TCurativos::AuditoriaClick);
    liga(m_salvarRegiao, &TCurativos::SalvarRegiaoClick);
    liga(m_cancelarRegiao, &TCurativos::CancelarRegiaoClick);
    liga(m_excluirRegiao, &TCurativos::ExcluirRegiaoClick);
    liga(BotaoCobranca1, &TCurativos::CobrancaClick);
    liga(m_copiar, &TCurativos::CopiarClick);
    // The search only fills the field; the textChanged handler below does the listing. A number
    // typed by hand and one picked from the search therefore take the same path.
    connect(buscaOutro, &QPushButton::clicked, this, ui::guarded([this] {
                const qint64 cps = registro::escolheAtendimento();
                if (cps > 0) EditAtendimento->setText(QString::number(cps));
            }));
    // The list is queried again at each change of the text: typing 12 lists attendance 1 and then
    // attendance 12. Emptying the field leaves the last list on screen.
    connect(EditAtendimento, &QLineEdit::textChanged, this, ui::guarded([this] {
                const QString t = EditAtendimento->text().trimmed();
                if (!t.isEmpty()) listaAtendimentos(t);
            }));
    connect(m_gradeAtendimentos, &QAbstractItemView::doubleClicked, this, ui::guarded([this] {
                if (!registro::temLinha(Atendimentos)) return;
                // The key is copied before anything moves, because the switch to the definitions
                // page runs paginaMudou, which closes this list and with it the row being read.
                const qint64 chave = Atendimentos->fieldByName(QStringLiteral("INDICE"))->asLargeInt();
                if (chave <= 0) return;
                VaiPara(chave);
                PageControl1->setCurrentWidget(TabSheet7);
            }));
    connect(Mapa, &TMapaCorporal::regiaoClicada, this, [this](int codigo, mapacorporal::Lado lado) {
        ui::runGuarded([this, codigo, lado] { RegiaoClick(codigo, lado); });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { paginaMudou(); }));
    // Both a move to another record and a change to a single field end in cabecalhoMudou. This is
    // how the patient and professional names follow a number as soon as it is entered, without
    // waiting for the record to be stored.
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { cabecalhoMudou(); }); });
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { cabecalhoMudou(); }); });
    // A region's appearance also depends on its dataset's state, not just on the row: entering or
    // leaving edit mode switches the buttons and the footer. State and layout changes are
    // therefore handled like a change of row.
    for (auto sinal : {&db::DataSource::recordChanged, &db::DataSource::stateChanged, &db::DataSource::layoutChanged})
        connect(xPeleGrupo, sinal, this, [this] { ui::runGuarded([this] { regiaoMudou(); }); });
    connect(xPeleGrupo, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { regiaoMudou(); }); });
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // The shortcut works while the focus is in this window or one of its children, so other
    // windows open at the same time can use F12 for themselves.
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, ui::guarded([this] { AuditoriaClick(); }));
    // The filter that gives F1 its meaning is installed on these two fields. eventFilter treats
    // whatever is not w_Medico as the attendance field, so a third field added here would open the
    // patient search.
    for (QWidget* w : {static_cast<QWidget*>(medico), static_cast<QWidget*>(m_atendimento)}) w->installEventFilter(this);
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

// A new record starts at the attendance, which estadoMudou unlocks during an insert alone. In the
// other states that field is disabled and could not take the focus, so the date is used.
QWidget* TCurativos::campoInicial() const
{
    return Registro && Registro->state() == db::State::Insert ? static_cast<QWidget*>(m_atendimento) : findChild<QWidget*>(QStringLiteral("w_DataHora"));
}

// Each time the window is shown it returns to the first pages, so a window that was hidden on the
// images or the summary opens again on the definitions.
void TCurativos::showEvent(QShowEvent* e)
{
    TJanelaRegistro::showEvent(e);
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

// Turns F1 into a search and returns true, so the key goes no further to the field. The searches
// run under runGuarded because an exception must not leave an event filter and travel through Qt.
// Other events go on to the base class.
bool TCurativos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (o == findChild<QObject*>(QStringLiteral("w_Medico"))) ui::runGuarded([this] { BuscaProfissionalClick(); });
        else ui::runGuarded([this] { BuscaPacienteClick(); });
        return true;
    }
    return TJanelaRegistro::eventFilter(o, e);
}

// The attendance can be chosen just while the record is being inserted; afterwards it is fixed.
// Copying and billing need a stored record at rest, so their buttons are off during an insert or
// an edit. active() is tested before state(), since a closed dataset has no record to insert.
void TCurativos::estadoMudou()
{
    const bool insere = Registro->active() && Registro->state() == db::State::Insert;
    m_atendimento->setReadOnly(!insere);
    m_atendimento->setEnabled(insere);
    const bool nav = registro::navegando(Registro) && registro::temLinha(Registro);
    m_copiar->setEnabled(nav);
    BotaoCobranca1->setEnabled(nav);
}

int TCurativos::codigoAtual() const
{ return controles::regiaoAtual(Pelegrupo); }

// Describes where the patient lies, taken from the latest INTER4 row by date and then time. A ward
// "ALA B" with a bed named "12" gives " - ALA B, 12". With no row, or with an empty or zero bed,
// it gives the observation text. The left joins keep the row when the ward or bed has no match,
// leaving that name blank.
QString TCurativos::textoLeito(const QVariant& cps) const
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME, L.A_NOME FROM INTER4 I"),
                         QStringLiteral("LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA)"), QStringLiteral("LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO)"),
                         QStringLiteral("WHERE I.CODIGOINT = :CPS"), QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")});
    q.setParam(QStringLiteral("CPS"), cps.toString().trimmed().toLongLong());
    q.open();
    if (q.isEmpty() || q.field(0)->isNull() || q.field(0)->asInteger() == 0) return QString::fromUtf8("- Leito de Observação");
    return QStringLiteral(" - ") + q.field(1)->asString().trimmed() + QStringLiteral(", ") + q.field(2)->asString().trimmed();
}

// Checks an attendance number entered in the header. Empty text passes here because the field is
// marked as required. Text that is not a number is looked up as 0 and refused whatever the query
// returns. An attendance on a plan other than 2, 3 or 7 is refused with the same message as one
// that doesn't exist.
void TCurativos::validaAtendimento(const QVariant& valor)
{
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const qint64 cps = texto.toLongLong(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT P.CODIGOPAC, P.A_NOME, C.DATASAIDA FROM PACIENTE P"),
                         QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC)"),
                         QStringLiteral("WHERE C.CODIGOCPS = :CPS AND C.CODIGOPLA IN (2, 3, 7)")});
    q.setParam(QStringLiteral("CPS"), ok ? cps : 0);
    q.open();
    // The lines below read the row found, so they depend on recusa not returning. Replacing it
    // with a plain message would let them run on an empty result.
    if (!ok || q.isEmpty()) regra::recusa(ui::MsgKind::Error, QString::fromUtf8("Prontuário não encontrado"));
    // The labels are filled before the discharge test, so the patient's name is already set when
    // the discharge warning appears.
    w_paciente->setText(q.field(1)->asString().trimmed() + QStringLiteral("-") + textoLeito(cps));
    w_codigopac->setText(q.field(0)->asString());
    // A discharge date counts if its year is after 1900. A null date, or one stored with the year
    // 1899, is taken as still admitted, while a date in 1950 would be refused.
    if (!q.field(2)->isNull() && q.field(2)->asDateTime().isValid() && q.field(2)->asDateTime().date().year() > 1900)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Paciente se Encontra de Alta!"));
}

// Refreshes all that depends on the header: the map marks, the professional, the patient, the
// billing button and the images. It runs on each record or field change, so it must cope with
// having no record, with an unfinished insert and with an attendance that isn't found.
void TCurativos::cabecalhoMudou()
{
    AtualizaMapaCorporal();
    // A record being inserted counts as a row even though it isn't stored yet, so the names show
    // up while it is still being typed.
    const bool linha = registro::temLinha(Registro) || (Registro->active() && Registro->state() == db::State::Insert);
    const QString medico = linha ? regra::tx(Registro, "A_MEDICOS").trimmed() : QString();
    // The old name is removed before the lookup. If the query fails, the label stays empty instead
    // of showing the previous record's professional. m_fromConvenio is emptied early for the same
    // reason.
    w_med->clear();
    w_med->setText(controles::nomeProfissional(medico));
    const QString cps = linha ? regra::tx(Registro, "CODIGOCPS").trimmed() : QString();
    m_fromConvenio.clear();
    bool achou = false;
    if (!cps.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Unlike validaAtendimento, this lookup filters neither by plan nor by discharge, so older
        // records of discharged patients still show a name. The left join keeps the patient when
        // the plan has no match; FROMCONVENIO is then empty and the billing button stays hidden.
        q.setSql(QStringList{QStringLiteral("SELECT P.CODIGOPAC, P.A_NOME, V.FROMCONVENIO FROM PACIENTE P"),
                             QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC)"),
                             QStringLiteral("LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO)"), QStringLiteral("WHERE C.CODIGOCPS = :CPS")});
        q.setParam(QStringLiteral("CPS"), cps.toLongLong());
        q.open();
        if (!q.isEmpty()) {
            achou = true;
            w_paciente->setText(q.field(1)->asString().trimmed() + QStringLiteral("-") + textoLeito(cps));
            w_codigopac->setText(q.field(0)->asString());
            m_fromConvenio = q.field(2)->asString().trimmed();
        }
    }
    if (!achou) {
        w_paciente->clear();
        w_codigopac->clear();
    }
    BotaoCobranca1->setVisible(achou && m_fromConvenio == QLatin1String("10"));
    // Images are loaded at once just when their page is in front. Otherwise paginaMudou loads them
    // when the user goes there, which spares a load at every step through the records.
    if (PageControl1->currentWidget() == BancoImagens1->parentWidget() && !cps.isEmpty())
        BancoImagens1->AbreImagens(QStringLiteral("prontuario") + cps);
}

void TCurativos::AtualizaMapaCorporal()
{
    controles::marcaRegioes(Mapa, Registro, Pelegrupo, QStringLiteral("PELEGRUPO"));
}

// Shows and enables the controls that make sense for the current marks; a wound not marked as a
// burn, for example, hides the cause and degree of burn. Hiding doesn't clear anything: the column
// keeps its value, which reappears if the mark is set again.
void TCurativos::aplicaDependencias()
{
    // A mark is on when its column holds "S". During an insert the field itself is consulted as
    // well, so a mark takes effect before the row has been stored.
    const auto marcado = [this](const char* c) { return colunaCur(Pelegrupo, c) == QLatin1String("S") ||
                                                       (Pelegrupo->active() && Pelegrupo->state() == db::State::Insert &&
                                                        Pelegrupo->fieldByName(QLatin1String(c))->asString() == QLatin1String("S")); };
    // Widgets are found by name and a name that isn't found is skipped without notice, so a
    // renamed group would simply stay visible. This local helper is unrelated to the inherited
    // mostra that BuscaMapaClick calls with a WHERE clause.
    const auto mostra = [this](const char* nome, bool sim) {
        if (auto* w = findChild<QWidget*>(QLatin1String(nome))) w->setVisible(sim);
    };
    mostra("g_ETIOLOGIA", marcado("TLQUEIMADURA"));
    mostra("g_GRAU_QUEIMADURA", marcado("TLQUEIMADURA"));
    mostra("g_TRAUMATICA", marcado("TLTRAUMATICA"));
    mostra("g_ULCERAPRESSAO", marcado("TLULCERAP"));
    mostra("g_PEDIABETICO", marcado("TLPDIABETICO"));
    mostra("g_VASCULOGENICA", marcado("TLVASCULOGENICA"));
    const bool estoma = marcado("TLOSTOMIA");
    mostra("g_OSTOMIA", estoma);
    mostra("GrupoEstoma", estoma);
    mostra("GrupoPrescEstoma", estoma);
    const bool soro = marcado("SLSOROFISI");
    mostra("DBRadioGroup7", soro);
    mostra("Label12", soro);
    mostra("DBEdit4", soro);
    if (auto* q = findChild<QWidget*>(QStringLiteral("DBEdit4"))) q->setEnabled(soro || marcado("SLPROTOSAN"));
    // The size is hidden for alginate code "2", the tape, and shown in the other cases, including
    // when nothing has been chosen. As with the marks, a row being inserted is also read straight
    // from the field.
    mostra("g_ALGINATOSTAMANHO", colunaCur(Pelegrupo, "ALGINATOS") != QLatin1String("2") &&
                                     !(Pelegrupo->active() && Pelegrupo->state() == db::State::Insert &&
                                       Pelegrupo->fieldByName(QStringLiteral("ALGINATOS"))->asString() == QLatin1String("2")));
    // The free text beside an "Outros" mark stays visible but accepts typing just while its mark
    // is on.
    if (auto* e = findChild<QWidget*>(QStringLiteral("e_ASPOUTROEDIT"))) e->setEnabled(marcado("ASPOUTRO"));
    if (auto* e = findChild<QWidget*>(QStringLiteral("e_PPERIOSTOUTROEDIT"))) e->setEnabled(marcado("PPERIOSTOUTROS"));
}

// Brings the region side of the window in line with Pelegrupo. It is the common end of the region
// signals and of the methods that save, cancel or delete, so it must be harmless when run several
// times in a row.
void TCurativos::regiaoMudou()
{
    // While releRegioes reads the rows again, the dataset passes through positions that mean
    // nothing to the user. The flag suppresses the refreshes in between, and reabreRegioes makes
    // one call of its own at the end.
    if (m_redesenhando) return;
    aplicaDependencias();
    const bool editando = registro::editando(Pelegrupo);
    const bool temRegiao = editando || registro::temLinha(Pelegrupo);
    // The pages need a region row that is already tied to a header record. Without PELE, whatever
    // was typed would belong to no record.
    TabSheet7->setEnabled(temRegiao && !(Pelegrupo->fieldByName(QStringLiteral("PELE"))->isNull()));
    const QString nome = temRegiao ? mapacorporal::nomeCampo(codigoAtual()) : QString();
    Cabecalho->setText(nome.isEmpty() ? QStringLiteral("Parte do Corpo") : nome);
    if (!nome.isEmpty()) {
        // The old highlight is erased before the new one is drawn; otherwise the earlier region
        // would remain highlighted next to the current one. With no region open the highlight is
        // left as it is.
        Mapa->ApagaDestaqueMapaCorporal();
        Mapa->DestacaRegiao(codigoAtual());
    }
    // Hiding the footer while a region is being edited takes away the buttons that move to,
    // change, delete or print the record. The user has to save or cancel the region first.
    m_rodape->setVisible(!editando);
    m_salvarRegiao->setEnabled(editando);
    m_cancelarRegiao->setEnabled(editando);
    m_excluirRegiao->setEnabled(!editando && registro::temLinha(Pelegrupo));
    // The summary: the region as the sheet words it.
    if (!temRegiao) {
        Texto->clear();
        return;
    }
    // The text functions receive a way of reading columns instead of a dataset. This lets the
    // summary use the values still being typed, while ReconstroiTextos feeds the same function
    // from a stored row. A missing or null column reads as empty text.
    const auto coluna = [this](const char* c) {
        const db::Field* f = Pelegrupo->findField(QLatin1String(c));
        return f && !f->isNull() ? f->asString() : QString();
    };
    QString html = QStringLiteral("<b>") + mapacorporal::nomeFicha(codigoAtual()).toHtmlEscaped() + QStringLiteral("</b><br/>") +
                   curativo::descricaoHtml(curativo::descricao(coluna)) + QString::fromUtf8("<b>PRESCRIÇÃO</b><br/>");
    // The prescription lines are plain text and are escaped here, so a "<" typed by the user shows
    // as itself. The description above comes from descricaoHtml already as HTML, and escaping it
    // again would show its tags.
    for (const QString& l : curativo::textoPrescricao(coluna)) html += l.toHtmlEscaped() + QStringLiteral("<br/>");
    Texto->setHtml(html);
}

// Handles a click on the map. A click on the region already being edited does nothing, so the
// typing isn't disturbed. With another region, the current one is saved first; if that save is
// refused, the exception leaves this method and the window stays on the region with the problem.
void TCurativos::RegiaoClick(int codigo, mapacorporal::Lado lado)
{
    if (!controles::abreRegiaoDoRegistro(this, Pelegrupo, codigo)) return;
    if (registro::editando(Pelegrupo)) {
        if (codigoAtual() == codigo) return;
        gravaRegiao();
    }
    controles::vaiParaRegiao(this, Pelegrupo, codigo);
    Mapa->AlternaRegiao(lado, codigo);
}

// Saves the region being edited. Text still held by a control is moved into the dataset first,
// since storing without that step would lose the last field typed. If a control refuses its value,
// db::abort ends the save and whatever started it. The region code is kept beforehand because
// reading the rows again loses the position.
void TCurativos::gravaRegiao()
{
    if (!registro::editando(Pelegrupo)) return;
    if (!registro::gravaDigitacao(TabSheet7, xPeleGrupo)) db::abort();
    const int codigo = codigoAtual();
    controles::gravaRegiao(Pelegrupo);
    reabreRegioes(codigo);
}

// Reads the region rows again and goes back to the given region, then redraws the map and the
// panel once. ExcluirRegiaoClick passes 0, since the region it was on is gone and there is none to
// return to.
void TCurativos::reabreRegioes(int voltaPara)
{
    controles::releRegioes(Pelegrupo, voltaPara, m_redesenhando);
    AtualizaMapaCorporal();
    regiaoMudou();
}

void TCurativos::SalvarRegiaoClick() { gravaRegiao(); }

// Drops the unsaved changes of the region and leaves the header record as it is. The map is marked
// again because a region that was being inserted no longer exists after the cancel.
void TCurativos::CancelarRegiaoClick()
{
    if (!registro::editando(Pelegrupo)) return;
    Pelegrupo->cancel();
    AtualizaMapaCorporal();
    regiaoMudou();
}

// The rows are read again only when the deletion was carried out; if it was declined, the screen
// stays as it was. The deletion is committed by the afterDelete handler of Pelegrupo.
void TCurativos::ExcluirRegiaoClick()
{
    if (controles::excluiRegiao(this, Pelegrupo)) reabreRegioes(0);
}

// Empties a choice, which radio buttons can't do by themselves: once one is picked, a click merely
// moves the selection. The column becomes null and the region is saved at once, together with any
// other change still pending in it. Without a region row or a column name nothing happens.
void TCurativos::LimpaEscolha(QGroupBox* grupo)
{
    const QString coluna = grupo ? grupo->property("campo").toString() : QString();
    if (coluna.isEmpty() || !(registro::temLinha(Pelegrupo) || registro::editando(Pelegrupo))) return;
    if (!registro::editando(Pelegrupo)) {
        // The right is asked only when this action is what opens the row for editing. It comes
        // before edit(), so a refusal leaves the dataset at rest.
        ExigeDireito(this, "ALTERAR");
        Pelegrupo->edit();
    }
    Pelegrupo->fieldByName(coluna)->clear();
    gravaRegiao();
}

// Loads what the page being opened needs. The attendance list is closed at each change of page, so
// it is read afresh on every visit and isn't held open behind the other pages.
void TCurativos::paginaMudou()
{
    Atendimentos->close();
    QWidget* atual = PageControl1->currentWidget();
    const QString cps = registro::temLinha(Registro) ? regra::tx(Registro, "CODIGOCPS").trimmed() : QString();
    if (atual->objectName() == QLatin1String("TabAtendimentos")) {
        if (!cps.isEmpty()) listaAtendimentos(cps);
    } else if (atual->objectName() == QLatin1String("TabImagens")) {
        if (Pelegrupo->active() && Pelegrupo->state() == db::State::Insert) {
            ui::warning(QString::fromUtf8("É necessário primeiro Gravar o Cadastro para acessar as imagens"));
            // Going to the summary raises currentChanged and so enters this method again. That
            // inner call closes the list, finds nothing to load for the summary and returns, after
            // which the return below ends the outer one.
            PageControl1->setCurrentWidget(Texto->parentWidget());
            return;
        }
        // The images are kept by attendance and not by record: attendance 123 opens
        // "prontuario123", and all its records share the same set.
        if (!cps.isEmpty()) BancoImagens1->AbreImagens(QStringLiteral("prontuario") + cps);
    }
}

// Lists the records of an attendance. Text that isn't a number, or one too large for 64 bits, is
// searched as 0 instead of raising an error, which matters because the search field calls this
// while the user is still typing.
void TCurativos::listaAtendimentos(const QString& cps)
{
    bool ok = false;
    const qint64 n = cps.toLongLong(&ok);
    Atendimentos->close();
    Atendimentos->setParam(QStringLiteral("CODIGOCPS"), ok ? n : 0);
    Atendimentos->open();
}

void TCurativos::BuscaProfissionalClick()
{
    // With a stored record at rest, picking a professional amounts to changing that record, so the
    // ALTERAR right is required before the search opens. During an insert or an edit the question
    // isn't repeated here.
    if (registro::navegando(Registro) && registro::temLinha(Registro)) ExigeDireito(this, "ALTERAR");
    registro::poeEscolha(Registro, "A_MEDICOS", registro::escolheProfissional());
}

// Follows the same rule as the professional search, but fills the attendance. Since the value goes
// to CODIGOCPS, the header refresh then shows the patient it belongs to.
void TCurativos::BuscaPacienteClick()
{
    if (registro::navegando(Registro) && registro::temLinha(Registro)) ExigeDireito(this, "ALTERAR");
    registro::poeEscolha(Registro, "CODIGOCPS", registro::escolheAtendimento());
}

// Uses the attendance picked on the occupation map in one of three ways. A record being edited
// receives it in its field. Otherwise the window shows that attendance's records, and if there are
// none it starts a new one already filled in. A result of zero or less means nothing was picked.
void TCurativos::BuscaMapaClick()
{
    const qint64 cps = escolheNoMapa ? escolheNoMapa() : 0;
    if (cps <= 0) return;
    if (registro::editando(Registro)) {
        regra::poe(Registro, "CODIGOCPS", cps);
        return;
    }
    // The records of that attendance; a new one when it has none.
    mostra(QStringLiteral("WHERE I.CODIGOCPS = :NAV_CHAVE"), cps);
    if (!Registro->isEmpty()) return;
    IncluirClick();
    // The state is tested again because IncluirClick may return without having opened an insert,
    // and the attendance must not be written to a record that isn't being edited.
    if (registro::editando(Registro)) regra::poe(Registro, "CODIGOCPS", cps);
}

// Shows who created the record and who last changed it. User codes are turned into names one query
// at a time, and a code with no matching user leaves the name blank instead of failing.
void TCurativos::AuditoriaClick()
{
    if (!registro::temLinha(Registro)) return;
    const auto nome = [](const QString& codigo) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), codigo.toInt());
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    };
    const auto data = [this](const char* c) {
        const db::Field* f = Registro->fieldByName(QLatin1String(c));
        return f->isNull() ? QString() : f->asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    QStringList linhas{QString::fromUtf8("Responsável pela inclusão:") + nome(regra::tx(Registro, "USER1")),
                       QString::fromUtf8("Data da Inclusão:") + data("DATAUSER1")};
    const QString user2 = regra::tx(Registro, "USER2").trimmed();
    // An empty or "0" USER2 means that no change has been recorded, so the two lines about the
    // last change are left out.
    if (!user2.isEmpty() && user2 != QLatin1String("0"))
        linhas << QString::fromUtf8("Responsável pela Ult. Alteração:") + nome(user2) << QString::fromUtf8("Data da Alteração:") + data("DATAUSER2");
    ui::error(linhas.join(QLatin1Char('\r')));
}

// Charges the dressing of the current record to its attendance. The order is plan, right, earlier
// charge, professional, and then the insert, so that each way out before the insert leaves no
// charge behind.
void TCurativos::CobrancaClick()
{
    if (!registro::temLinha(Registro) || !registro::navegando(Registro)) return;
    const qint64 cps = regra::tx(Registro, "CODIGOCPS").trimmed().toLongLong();
    const db::Field* data = Registro->fieldByName(QStringLiteral("DATA"));
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT C.CODIGOPAC, V.FROMCONVENIO FROM CPS1 C"), QStringLiteral("LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO)"),
                         QStringLiteral("WHERE C.CODIGOCPS = :CPS")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    // The plan is read from the database again instead of trusting the button's visibility, which
    // reflects the last header refresh. A plan other than "10", a missing attendance or a record
    // without a date ends here without a message.
    if (q.isEmpty() || q.field(1)->asString().trimmed() != QLatin1String("10") || data->isNull()) return;
    ExigeDireito(this, "INCLUIR");
    const int paciente = q.field(0)->asInteger();
    const QDateTime momento = data->asDateTime();
    Dados()->FixaCPS(QString::number(cps));
    // A dressing charged before: in an attendance of another day, or in this one on the record's day.
    db::Query antes(SGBD()->Fatura, SGBD()->TransFatura);
    // In SQL, || binds tighter than =, so the two columns are joined first and then compared: "04"
    // and "01010015" match 0401010015. The search covers all the patient's attendances and takes
    // the newest. Attendances whose A_DATAFAT is today or null don't match.
    antes.setSql(QStringList{QStringLiteral("SELECT FIRST 1 CPS1.A_DATAFAT FROM CPS1"),
                             QStringLiteral("INNER JOIN CPS2 C2 ON (C2.CODIGOCPS2 = CPS1.CODIGOCPS)"),
                             QStringLiteral("WHERE CPS1.CODIGOPAC = :PAC AND C2.GRUPOSUS || C2.CODIGOAMB = '0401010015' AND CPS1.A_DATAFAT <> CURRENT_DATE"),
                             QStringLiteral("ORDER BY CPS1.CODIGOCPS DESC")});
    antes.setParam(QStringLiteral("PAC"), paciente);
    antes.open();
    QString dia;
    if (!antes.isEmpty()) dia = antes.field(0)->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    else {
        db::Query hoje(SGBD()->Fatura, SGBD()->TransFatura);
        // Reached when the first search finds nothing, this looks at the current attendance alone,
        // on the day of the record's DATA. The cast drops the time, so a charge stored with any
        // hour of that day is found.
        hoje.setSql(QStringLiteral("SELECT FIRST 1 1 FROM CPS2 WHERE CODIGOCPS2 = :CPS AND GRUPOSUS || CODIGOAMB = '0401010015' AND "
                                   "CAST(DATA AS DATE) = :DIA"));
        hoje.setParam(QStringLiteral("CPS"), cps);
        hoje.setParam(QStringLiteral("DIA"), momento.date());
        hoje.open();
        if (!hoje.isEmpty()) dia = momento.toString(QStringLiteral("dd/MM/yyyy"));
    }
    // An earlier charge is a warning and not a ban: the user may go on by answering Yes. When
    // neither search found a date, dia is empty and no question is asked.
    if (!dia.isEmpty() &&
        ui::showMessage(ui::MsgKind::Confirmation,
                        QString::fromUtf8("O paciente já fez um curativo no dia ") + dia + QStringLiteral(", Por favor avaliar. Deseja Realmente continuar ?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Without a professional in the session the lookup runs with 0. If MEDICOS has no such row,
    // the message below ends the charge before anything is written.
    const QString medico = Dados()->medicoatualsistema.trimmed().isEmpty() ? QStringLiteral("0") : Dados()->medicoatualsistema.trimmed();
    db::Query esp(SGBD()->Fatura, SGBD()->TransFatura);
    esp.setSql(QStringLiteral("SELECT ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :M"));
    esp.setParam(QStringLiteral("M"), medico.toInt());
    esp.open();
    if (esp.isEmpty()) {
        ui::information(QString::fromUtf8("Profissional não encontrado!"));
        return;
    }
    const QVariant especialidade = esp.field(0)->value();
    db::DataSet* cps2 = DadosConta()->CPS2;
    if (!cps2->active()) cps2->open();
    try {
        // The unit covers the append and the post, and store() comes after both. An exception on
        // the way leaves the block without reaching store().
        db::TransactionUnit unidade(cps2->transaction());
        cps2->append();
        regra::poe(cps2, "CODIGOCPS2", cps);
        // DATA receives the day at midnight while HORA receives the full moment: a record made at
        // 14:30 gives that day at 00:00 and the time 14:30. Both come from the record's own date,
        // so a charge made days later still carries the day of the treatment.
        regra::poe(cps2, "DATA", QDateTime(momento.date(), QTime(0, 0)));
        regra::poe(cps2, "HORA", momento);
        regra::poe(cps2, "GRUPOSUS", QStringLiteral("04"));
        regra::poe(cps2, "CODIGOAMB", QStringLiteral("01010015"));
        regra::poe(cps2, "A_MEDICOS", medico.toInt());
        regra::poe(cps2, "ESPECIALIDADE", especialidade);
        cps2->post();
        unidade.store();
    } catch (...) {
        // CPS2 is shared through DadosConta, so a row left half inserted would still be there for
        // its next user. The pending row is cancelled and the exception is thrown again, so the
        // guard around the button can report the failure.
        if (cps2->active() && cps2->state() != db::State::Browse) cps2->cancel();
        throw;
    }
    ui::information(QString::fromUtf8("Cobrança Efetuada com sucesso!"));
}

// Duplicates the current record through a stored procedure and moves to the copy. If the logged-in
// user is linked to a professional, the copy is put in that professional's name; without such a
// link it keeps whatever the procedure set.
void TCurativos::CopiarClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!registro::temLinha(Registro) || !registro::navegando(Registro)) return;
    if (ui::showMessage(ui::MsgKind::Warning, QString::fromUtf8("Deseja realmente duplicar a prescricão do paciente?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    const qint64 origem = chaveAtual();
    const int usuario = registro::usuario().toInt();
    int medico = 0;
    {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :U"));
        m.setParam(QStringLiteral("U"), usuario);
        m.open();
        if (!m.isEmpty()) medico = m.field(0)->asInteger();
    }
    qint64 novo = 0;
    {
        // The copy and its professional are stored by one commit.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        // The procedure is read like a table and returns the key of the new record. The query is
        // closed as soon as the key is copied, so no cursor is left open when the unit is stored.
        c.setSql(QStringLiteral("SELECT INDICE FROM COPIACURATIVO(:PRESCRICAO, :USUARIO)"));
        c.setParam(QStringLiteral("PRESCRICAO"), origem);
        c.setParam(QStringLiteral("USUARIO"), usuario);
        c.open();
        novo = c.isEmpty() ? 0 : c.field(0)->asLargeInt();
        c.close();
        // No key means there is no copy to work with. Returning here skips store() and the success
        // message, and the window stays on the original record.
        if (novo <= 0) return;
        if (medico > 0) {
            db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
            // IS DISTINCT FROM treats null as a value. If A_MEDICOS is null and the user's
            // professional is 7, the row is updated, whereas <> would skip it. If it already holds
            // 7, nothing is written and the copy isn't stamped as changed.
            u.setSql(QStringLiteral("UPDATE PELEGRUPO_INFO SET A_MEDICOS = :M, USER2 = :U, DATAUSER2 = CURRENT_TIMESTAMP "
                                    "WHERE INDICE = :I AND A_MEDICOS IS DISTINCT FROM :M"));
            u.setParam(QStringLiteral("M"), medico);
            u.setParam(QStringLiteral("U"), usuario);
            u.setParam(QStringLiteral("I"), novo);
            u.execSQL();
        }
        unidade.store();
    }
    // The move comes after the unit has been stored and closed, so the window reads the copy with
    // its final professional.
    VaiPara(novo);
    ui::information(QString::fromUtf8("Cópia Realizada com sucesso"));
}

// Writes the prescription text of each region of the record into PELE_ITEM again, replacing what
// was there. All regions are handled in one unit, so the old lines aren't lost if a later insert
// fails. Running it twice gives the same text under new keys.
void TCurativos::ReconstroiTextos()
{
    if (!registro::temLinha(Registro)) return;
    const QVariant pele = Registro->fieldByName(QStringLiteral("INDICE"))->value();
    db::Database* bd = SGBD()->Fatura;
    db::Transaction* tr = SGBD()->TransFatura;
    db::TransactionUnit unidade(tr);
    db::Query regioes(bd, tr);
    // DISTINCT gives each region once, even when it has several rows. The codes are gathered in a
    // vector and the query closed before any deletion, so the loop below doesn't change data under
    // an open cursor.
    regioes.setSql(QStringLiteral("SELECT DISTINCT PARTEDOCORPO FROM PELEGRUPO WHERE PELE = :PELE AND PARTEDOCORPO IS NOT NULL"));
    regioes.setParam(QStringLiteral("PELE"), pele);
    regioes.open();
    std::vector<int> codigos;
    for (; !regioes.eof(); regioes.next()) codigos.push_back(regioes.field(0)->asInteger());
    regioes.close();
    for (int codigo : codigos) {
        db::Query apaga(bd, tr);
        apaga.setSql(QStringLiteral("DELETE FROM PELE_ITEM WHERE PELE = :PELE AND PARTE = :PARTE"));
        apaga.setParam(QStringLiteral("PELE"), pele);
        apaga.setParam(QStringLiteral("PARTE"), codigo);
        apaga.execSQL();
        // The region's newest row.
        db::Query pl(bd, tr);
        pl.setSql(QStringLiteral("SELECT FIRST 1 * FROM PELEGRUPO WHERE PELE = :PELE AND PARTEDOCORPO = :PARTE ORDER BY INDICE DESC"));
        pl.setParam(QStringLiteral("PELE"), pele);
        pl.setParam(QStringLiteral("PARTE"), codigo);
        pl.open();
        // The reader looks at the current row of pl, so it is valid only while that query is open.
        // For this reason the text is built before pl.close(), and just the finished lines are
        // used afterwards.
        const auto coluna = [&pl](const char* c) { return colunaCur(&pl, c); };
        const QStringList linhas = curativo::textoPrescricao(coluna);
        pl.close();
        for (const QString& l : linhas) {
            db::Query ins(bd, tr);
            // Each line takes the next number of the generator, so within a region the keys grow
            // in the order of the text, and sorting by INDICE gives the lines back in sequence. A
            // region with no prescription text gets no rows.
            ins.setSql(QStringLiteral("INSERT INTO PELE_ITEM (INDICE, PELE, PARTE, TEXTO) VALUES (GEN_ID(GEN_PELEITEM, 1), :PELE, :PARTE, :TEXTO)"));
            ins.setParam(QStringLiteral("PELE"), pele);
            ins.setParam(QStringLiteral("PARTE"), codigo);
            ins.setParam(QStringLiteral("TEXTO"), l);
            ins.execSQL();
        }
    }
    unidade.store();
}

// Prepares the sheet, offers to sign it and prints it. The stored data must be complete first: a
// region still being edited is saved, and then the text lines are rebuilt from the stored rows. If
// that save is refused, nothing is printed.
void TCurativos::imprime()
{
    if (!registro::temLinha(Registro) || !registro::navegando(Registro)) return;
    if (registro::editando(Pelegrupo)) gravaRegiao();
    const qint64 indice = chaveAtual();
    const QString cps = regra::tx(Registro, "CODIGOCPS").trimmed();
    ReconstroiTextos();
    const bool semDias = LeParametro(QStringLiteral("FICHA_CURATIVO_SEMDIAS")).trimmed() == QLatin1String("S");
    // The sheet is kept between prints and is built again only when the parameter for the variant
    // without days has changed since the last one.
    if (!m_ficha || m_ficha->semDias() != semDias) m_ficha = std::make_unique<TFicha_Curativo>(semDias);
    // The drawings with every region of the record marked and none highlighted.
    Mapa->LimpaMapaCorporal();
    {
        // The marks are read from the table and not from Pelegrupo, so the position of the dataset
        // on screen isn't disturbed by this pass.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT PARTEDOCORPO FROM PELEGRUPO WHERE PELE = :PELE"));
        q.setParam(QStringLiteral("PELE"), indice);
        q.open();
        for (; !q.eof(); q.next()) Mapa->MarcaRegiaoMapaCorporal(q.field(0)->asInteger());
    }
    Mapa->ApagaDestaqueMapaCorporal();
    // The images are taken from the very map on screen, so this must happen after the marks are
    // drawn and the highlight erased, and before AtualizaMapaCorporal puts back the normal view.
    m_ficha->QRImage1 = Mapa->Image1->imagem();
    m_ficha->QRImage2 = Mapa->Image2->imagem();
    AtualizaMapaCorporal();
    // The ward and bed of the attendance's latest bed period.
    std::tie(m_ficha->w_Ala, m_ficha->w_Leito) = controles::alaELeito(cps);
    // The tests run from left to right, so the question appears just when signing is possible: the
    // variant without days is not offered for signing, nor is any sheet when the client id
    // parameter is empty.
    if (!semDias && !LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty() &&
        ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja assinar esse documento?"), ui::Buttons::YesNo) == ui::Answer::Yes) {
        // The signing page gets a name with no base folder and no extension, while the PDF is
        // written to the full path. For attendance 123 and record 45 these are
        // \prontuario_123\PELEGRUPO_INFO_45 and prontuario_123/PELEGRUPO_INFO_45.pdf under the
        // base folder. The two are built separately and must keep naming the same document.
        const QString relativo = QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\PELEGRUPO_INFO_") + QString::number(indice);
        Dados()->FixaCPS(cps);
        const QString base = PastaProntuario();
        // Without a base folder there is nowhere to write the PDF, so signing is skipped and the
        // sheet is still printed.
        if (!base.isEmpty()) {
            QDir(base).mkpath(QStringLiteral("prontuario_") + cps);
            const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
            // The signed copies have a root of their own, which is optional. The attendance's
            // folder is created there just when that root is configured.
            if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
            const QString arquivo =
                QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/PELEGRUPO_INFO_") + QString::number(indice) + QStringLiteral(".pdf"));
            QString erro;
            // The signer works on this file: without it nothing is sent to signing.
            if (m_ficha->exportaPdf(static_cast<int>(indice), arquivo, &erro)) abrePaginaAssinatura(relativo);
            else
                ui::error(QString::fromUtf8("Não foi possível gerar o arquivo PDF da ficha:\r") + arquivo +
                          (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        }
    }
    // Printing takes place whatever came of the signing: declined, skipped, failed or sent. The
    // key was saved at the start, so both the document and the return to the record refer to the
    // one that was on screen when printing began.
    registro::mostraImpressao(m_ficha->Documento(static_cast<int>(indice)), direto());
    VaiPara(indice);
}
