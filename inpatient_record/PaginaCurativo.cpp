/*
 * Builds a read-only view of one attendance's wound record and fills it from two chained queries.
 * abre() finds the newest PELEGRUPO_INFO row for the attendance, feeds its INDICE to Pelegrupo to
 * load that record's wounds, and hands over to AtualizaMapaCorporal(). That pass marks the regions
 * on the map, leaves the cursor on the last row and calls mostraAtual(). From then on Pelegrupo's
 * cursor is the shared state: moving it fires xPeleGrupo's recordChanged, which runs mostraAtual()
 * again unless m_pintando is set. The controls are built once, by montaDetalhe() from the
 * constructor, and are linked to the query through xPeleGrupo.
 */
#include "inpatient_record/PaginaCurativo.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "wound_care/ControlesRegistro.h"
#include "wound_care/MapaCorporal.h"

namespace {

// The region code a row holds as text ("7"); 0 when it is not one of 1 to 110.
int pagCurativoCodigo(db::Query* q)
{
    // The callers use the result as a condition, so 0 must stay outside the valid range. " 7 "
    // gives 7 after the trim, while an empty text, "7A" and "111" all give 0.
    const QString texto = regra::tx(q, "PARTEDOCORPO").trimmed();
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    // toInt() clears ok for text that is empty or not wholly a number, and the bounds come from
    // mapacorporal so that this check and the map agree on what a region is.
    if (!ok || codigo < mapacorporal::primeiraRegiao || codigo > mapacorporal::ultimaRegiao) return 0;
    return codigo;
}

// A group of the page's own, laid out one widget a row.
QGroupBox* pagCurativoGrupo(const char* nome, const char* titulo, std::initializer_list<QWidget*> itens)
{
    // The group is made without a parent and belongs to whoever places it. The widgets in the list
    // become its children when the layout takes them.
    auto* g = new QGroupBox(QString::fromUtf8(titulo));
    g->setObjectName(QLatin1String(nome));
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    for (QWidget* w : itens) l->addWidget(w);
    return g;
}

// A group with its check boxes (or choice) and, below them, the edit of its free text.
QGroupBox* pagCurativoComTexto(QGroupBox* g, const char* coluna, const char* rotulo = nullptr)
{
    // The cast is unchecked, so the group must already have a grid layout, as the marcas() and
    // escolha() groups passed here are taken to have. A group from pagCurativoGrupo() has a
    // vertical box instead and must never be passed.
    auto* grade = static_cast<QGridLayout*>(g->layout());
    QWidget* e = controles::edicao(coluna, 200);
    // rowCount() is one past the last row, so the edit lands below everything already in the
    // group, and the column span of -1 stretches it to the grid's right edge. Without a caption
    // the edit goes in bare.
    grade->addWidget(rotulo ? controles::rotulado(rotulo, e) : e, grade->rowCount(), 0, 1, -1);
    return g;
}

// Gives every quantity on the prescription page built through it the same caption and size; only
// the column differs.
QWidget* pagCurativoQuantidade(const char* coluna) { return controles::rotulado("Quantidade", controles::edicao(coluna, 50)); }

}  // namespace

// The callback is kept and asked again on each abre(), so the page follows the attendance on show
// then, not the one at construction. Nothing is read here: both queries stay closed until abre().
TPaginaCurativo::TPaginaCurativo(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent)
    : QWidget(parent), m_atendimento(std::move(atendimento))
{
    setObjectName(QStringLiteral("TabCurativo"));
    setProperty("semEvolucao", true);
    TSGBD& s = *SGBD();
    // Both queries run in the caller's transaction and are children of the page, so they go when
    // it goes.
    PELEGRUPO_INFO = new db::Query(s.Fatura, transacao, this);
    PELEGRUPO_INFO->setObjectName(QStringLiteral("PELEGRUPO_INFO"));
    // The newest record of the attendance only.
    PELEGRUPO_INFO->setSql(QStringList{QStringLiteral("SELECT FIRST 1 INDICE, A_MEDICOS, CODIGOCPS, DATA, A_PACIENTE, USER1, DATAUSER1, USER2, DATAUSER2"),
                                       QStringLiteral("FROM PELEGRUPO_INFO"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"),
                                       QStringLiteral("ORDER BY INDICE"), QStringLiteral("DESC")});
    Pelegrupo = new db::Query(s.Fatura, transacao, this);
    Pelegrupo->setObjectName(QStringLiteral("Pelegrupo"));
    // The :INDICE parameter is the INDICE of the PELEGRUPO_INFO row, matched against PELE. The
    // descending order matters beyond display, because AtualizaMapaCorporal() picks the current
    // wound by its position in this list.
    Pelegrupo->setSql(QStringList{QStringLiteral("Select  *"), QStringLiteral("from PELEGRUPO C"), QStringLiteral("WHERE C.PELE = :INDICE"),
                                  QStringLiteral("ORDER BY C.INDICE"), QStringLiteral("DESC")});
    // The name is not a column of PELEGRUPO. It is worked out for each row from PARTEDOCORPO, and
    // mostraAtual() reads it for the heading.
    Pelegrupo->addCalculatedField(QStringLiteral("NomeParteCorpo"), db::FieldType::String, mapacorporal::tamanhoNome);
    Pelegrupo->onCalcFields = [](db::Query& q) {
        const int codigo = pagCurativoCodigo(&q);
        // A row without a valid region gets an empty name, so the heading goes blank rather than
        // naming a wrong part of the body.
        regra::poe(&q, "NomeParteCorpo", codigo ? mapacorporal::nomeCampo(codigo) : QString());
    };

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    Mapa = new TMapaCorporal(this);
    Mapa->setObjectName(QStringLiteral("PageControl8"));
    Mapa->setSomenteLeitura(true);
    Mapa->setMinimumWidth(300);
    // With the map capped at 360 and the right-hand column added with stretch 1, extra width goes
    // to the detail pages: on a very wide page the map stays at 360.
    Mapa->setMaximumWidth(360);
    layout->addWidget(Mapa);
    auto* direita = new QVBoxLayout;
    Cabecalho = new QLabel(this);
    Cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    Cabecalho->setFrameShape(QFrame::Panel);
    Cabecalho->setAlignment(Qt::AlignCenter);
    // font() gives the current font to copy; changes to the copy have no effect until setFont()
    // puts it back. A 9 point font becomes a bold 11 point one.
    QFont f = Cabecalho->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Cabecalho->setFont(f);
    Cabecalho->setMinimumHeight(28);
    direita->addWidget(Cabecalho);
    PageControl9 = new QTabWidget(this);
    PageControl9->setObjectName(QStringLiteral("PageControl9"));
    // Must come after Pelegrupo, Mapa, Cabecalho and PageControl9 exist: it adds tabs to the last,
    // builds a data source on the first and connects a handler that touches the other two.
    montaDetalhe();
    direita->addWidget(PageControl9, 1);
    layout->addLayout(direita, 1);
}

TPaginaCurativo::~TPaginaCurativo() = default;

// Fills PageControl9 with four tabs and only then links them to Pelegrupo, because the linking
// call receives just the tab widget and the data source. It is meant to run once; a second call
// would add the tabs again and replace the member pointers.
void TPaginaCurativo::montaDetalhe()
{
    using controles::escolha;
    using controles::marcas;
    // "Tipo de Lesão".
    QGroupBox* tipos = pagCurativoComTexto(marcas("GrupoTipoLesao", "Tipo de Lesão",
                                                  {{"TLCIRURGICA", "Cirúrgica"},
                                                   {"TLQUEIMADURA", "Queimadura"},
                                                   {"TLDESISCENCIA", "Deiscência"},
                                                   {"TLFISTULA", "Fístula"},
                                                   {"TLTRAUMATICA", "Traumática"},
                                                   {"TLULCERAP", "Úlcera por pressão"},
                                                   {"TLPDIABETICO", "Pé Diabético"},
                                                   {"TLVASCULOGENICA", "Vasculogênica"},
                                                   {"TLOSTOMIA", "Estoma"}},
                                                  3),
                                            "REGIAOOUTROS", "Outros");
    // Each choice pairs a stored code with its caption, so a TIPOLESAO of "2" stands for
    // "Crônica". The check box groups pair a column with a caption instead, one column for each
    // box.
    PageControl9->addTab(controles::pagina("TabSheet8",
                                           {{tipos, escolha("TIPOLESAO", "Tipo", {{"1", "Aguda"}, {"2", "Crônica"}}, 2),
                                             escolha("OSTOMIA", "Estoma",
                                                     {{"1", "Traqueostomia"}, {"2", "Colostomia"}, {"3", "Jejunostomia"}, {"4", "Ileostomia"},
                                                      {"5", "Urostomia"}, {"6", "Gastronomia"}},
                                                     3)}}),
                         QString::fromUtf8("Tipo de Lesão"));

    // "Caracteristica da Lesão".
    QGroupBox* dimensao = pagCurativoGrupo("GrupoDimensao", "Dimensão",
                                           {controles::rotulado("Largura", controles::edicao("LARGURA", 60), "cm"),
                                            controles::rotulado("Comprimento", controles::edicao("COMPRIMENTO", 60), "cm"),
                                            controles::rotulado("Profundidade", controles::edicao("PROFUNDIDADE", 60), "cm")});
    // The codes are text, not numbers: TIPOBORDA uses "R" and "I" where its neighbours use digits.
    // The edit for ASPOUTROEDIT takes no caption, as it sits right under the boxes that end with
    // "Outros".
    PageControl9->addTab(
        controles::pagina("TabSheet9",
                          {{marcas("GrupoColoracao", "Coloração do Leito da Ferida",
                                   {{"COLORNEGRO", "Negro - Tecido Necrótico"},
                                    {"COLORAMA", "Amarelo - Tecido Desvitalizado, Esfacelo"},
                                    {"COLORVER", "Vermelho - Tecido Granulado"},
                                    {"EPITELIZACAO", "Rosa - Epitelização"},
                                    {"COLORVERDE", "Verde - Infecção"},
                                    {"COLORROSA", "Tecido - Rosa Palida"},
                                    {"HIPERGRANULACAO", "Vermelho Hipergranulação"}}),
                            pagCurativoComTexto(marcas("GrupoAspecto", "Aspecto do Exsudato",
                                                       {{"ASPSEROSO", "Seroso"},
                                                        {"ASPPURULENTO", "Purulento"},
                                                        {"ASPSANGUI", "Sanguinolento"},
                                                        {"ASPSERO", "Serosanguinolento"},
                                                        {"ASPPIO", "Piosanguinolento"},
                                                        {"ASPOUTRO", "Outros"}},
                                                       2),
                                                "ASPOUTROEDIT"),
                            escolha("QNTEXSUDATO", "Quantidade de Exsudato", {{"1", "Ausente"}, {"2", "Mínimo"}, {"3", "Moderado"}, {"4", "Abundante"}}, 2),
                            escolha("CARGABAC", "Carga Bacteriana", {{"1", "Limpa"}, {"2", "Contaminada"}, {"3", "Infectada"}, {"4", "Colonizada"}}, 2)},
                           {marcas("GrupoBorda", "Borda",
                                   {{"BORDAFIXA", "Aderida"},
                                    {"BORDADESC", "Descolada"},
                                    {"BORDALIVRES", "Hiperqueratose"},
                                    {"BORDAMACERADA", "Macerada"},
                                    {"BORDAHIPER", "Hiperemiada"},
                                    {"BORDAEPTELIZADA", "Epitelizada"},
                                    {"BORDAEPIBOLIA", "Epibolia"},
                                    {"BORDAERITEMA", "Eritema"}},
                                   2),
                            escolha("TIPOBORDA", "Tipo", {{"R", "Regular"}, {"I", "Irregular"}}, 2), dimensao,
                            escolha("ODOR", " Odor ", {{"1", "Ausente"}, {"2", "Leve"}, {"3", "Moderado"}, {"4", "Intenso"}}, 2),
                            escolha("DOR", "Dor ", {{"1", "Sem"}, {"2", "Leve"}, {"3", "Moderada"}, {"4", "Intensa"}, {"5", "Insuportável"}}, 3)},
                           {marcas("GrupoEstoma", "Característica do Estoma",
                                   {{"OSTDP", "Dermatite Periestomal"},
                                    {"OSTRETRA", "Retração"},
                                    {"OSTNECRO", "Necrose"},
                                    {"OSTINF", "Infecção"},
                                    {"OSTPROLAP", "Prolapso"},
                                    {"OSTHP", "Hérnia Periestomal"},
                                    {"OSTHEMORR", "Hemorragia"},
                                    {"OSTSA", "Sem Alterações"},
                                    {"ESTENOSE", "Estenose"}})}}),
        QString::fromUtf8("Caracteristica da Lesão"));

    // "Prescrição". The cleaning solution's volume and quantity show with the saline solution only.
    QGroupBox* limpeza = marcas("GrupoLimpeza", " 1 - Solução de Limpeza",
                                {{"SLPROTOSAN", "Polihexanida e biguanida (PHMB)"}, {"SLSOROFISI", "Solução Fisiológica 0,9%"}});
    // Codes start at "0" here, so zero is a real choice (50ml) and must not be taken for an unset
    // value; "2" is 250ml. The group is kept in a member because mostraAtual() shows or hides it
    // for each wound.
    DBRadioGroup23 = escolha("TIPOSOLUCAO", " Volume ", {{"0", "50ml"}, {"1", "100ml"}, {"2", "250ml"}, {"3", "500ml"}}, 4);
    DBRadioGroup23->setObjectName(QStringLiteral("DBRadioGroup23"));
    DBEdit60 = controles::edicao("QUANTSOLUCAO", 50);
    DBEdit60->setObjectName(QStringLiteral("DBEdit60"));
    QWidget* linhaQuantidade = controles::rotulado("Quantidade", DBEdit60);
    // The caption is fetched out of the finished row so that it can be hidden along with its edit.
    // The row must contain a QLabel, since the next line uses the pointer unchecked.
    Label122 = linhaQuantidade->findChild<QLabel*>();
    Label122->setObjectName(QStringLiteral("Label122"));
    auto* gradeLimpeza = static_cast<QGridLayout*>(limpeza->layout());
    // rowCount() is read again for each widget, so the two stack: if the check boxes end with a
    // row count of 2, the volume goes to row 2 and the quantity to row 3.
    gradeLimpeza->addWidget(DBRadioGroup23, gradeLimpeza->rowCount(), 0);
    gradeLimpeza->addWidget(linhaQuantidade, gradeLimpeza->rowCount(), 0);
    // Adds a captioned quantity under a choice and returns the same group, so the call can wrap
    // the choice in place. Like pagCurativoComTexto(), it needs a group with a grid layout.
    const auto comQuantidade = [](QGroupBox* g, const char* coluna) {
        auto* grade = static_cast<QGridLayout*>(g->layout());
        grade->addWidget(pagCurativoQuantidade(coluna), grade->rowCount(), 0, 1, -1);
        return g;
    };
    // The codes follow neither the position nor an unbroken sequence: "5" is third and "3" is
    // fourth. They are what the GAZES column holds, so renumbering them would put a different
    // caption on rows already stored.
    QGroupBox* gazes = comQuantidade(escolha("GAZES", " Gazes não aderentes - Tipos ",
                                             {{"0", "Gaze rayon com AGE 7,5 x 7,5"},
                                              {"1", "Gaze rayon com AGE 7,5 x 15"},
                                              {"5", "Gaze rayon com petrolato 7,6 x 7,6"},
                                              {"3", "Gaze rayon com petrolato 7,5 x 20"}}),
                                     "QUANTGAZE");
    // Type, size and quantity are three separate columns, so a row may have one filled and the
    // others empty. The column names must match the table's spelling exactly, whatever the caption
    // says.
    QGroupBox* alginatos = pagCurativoGrupo(
        "GrupoAlginatos", " Alginatos ",
        {escolha("ALGINATOS", " Tipos", {{"1", "Alginato de cálcio placa"}, {"2", "Alginato de cálcio fita"}}, 2),
         escolha("ALGINATOSTAMANHO", " Tamanho ", {{"1", "10x10"}, {"2", "15x15"}}, 2), pagCurativoQuantidade("QUANTANGINATO")});
    // Size codes have a meaning only within their own column: "1" is 5x10 for films, 10x10 for
    // alginates and 9x14 for hydrocolloids. The lists cannot be shared between these groups.
    QGroupBox* filmes = pagCurativoGrupo(
        "GrupoFilmes", " Filmes Transparentes ",
        {escolha("FILMES", " Tipos de Filme ",
                 {{"1", "Película de poliuretano (não estéril)"},
                  {"2", "Película de poliuretano (estéril)"},
                  {"3", "Película de poliuretano c/ coxin absorvente"}}),
         escolha("FILMESTAMANHO", " Tamanho ", {{"1", "5x10"}, {"2", "6,5x5"}, {"3", "10x12"}, {"4", "12x25"}, {"5", "15,5x8"}, {"6", "25x10"}, {"7", "15x20"}},
                 4),
         pagCurativoQuantidade("QUANTFILME")});
    // The quantity column is QUANTFILMEH, one letter away from the films' QUANTFILME. Swapping
    // them would show one dressing's count under the other.
    QGroupBox* hidrocoloides = pagCurativoGrupo(
        "GrupoHidrocoloides", " Hidrocolóides ",
        {escolha("HIDROCOLOIDES", " Tipos", {{"1", "Carboximetilcelulose placa transparente"}, {"2", "Carboximetilcelulose placa com alginato"}}),
         escolha("HIDROCOLOIDESTAMANHO", " Tamanho ", {{"1", "9x14"}, {"2", "10x10"}, {"3", "15x15"}, {"4", "20x20"}}, 4),
         pagCurativoQuantidade("QUANTFILMEH")});
    // Has neither size nor quantity, so the choice is used directly, with no enclosing group.
    QGroupBox* hidrogel = escolha("HIDROGEL", "Hidrogel", {{"1", "Hidrogel estéril "}, {"2", "Hidrogel não estéril"}}, 2);
    // The size list is in code order, not in order of size: "7" is 22,5x22,5 and "8" is 15x15. The
    // cavity foam is a check box with its own column, independent of the type chosen above it.
    QGroupBox* espuma = pagCurativoGrupo(
        "GrupoHidropolimero", " Hidropolímero",
        {escolha("ESPUMA", "Tipos", {{"1", "Com bordas adesivas"}, {"2", "Sem bordas adesiva"}, {"3", "Com borda de Silicone"}}),
         escolha("ESPUMATAMANHO", " Tamanho ",
                 {{"1", "5x6"}, {"2", "9x9"}, {"3", "10x10"}, {"4", "10x20"}, {"5", "12,5x12,5"}, {"6", "17,5x17,5"}, {"7", "22,5x22,5"}, {"8", "15x15"},
                  {"9", "23x23,2"}},
                 3),
         pagCurativoQuantidade("QUANTESPUMA"), marcas("GrupoCavidade", "", {{"ESPALLECAVITY", "Espuma para cavidade"}})});
    // These columns end in 1 (TAMESPUMA1, RESESPUMA1, QUANTESPUMA1), which keeps them apart from
    // the plain foam group's ESPUMATAMANHO and QUANTESPUMA. A reservoir code of "2" reads as 500.
    QGroupBox* pressaoNegativa = pagCurativoGrupo(
        "GrupoPressaoNegativa", "Terapia por pressão negativa ",
        {escolha("TERAPIAPRESSAONEGATIVA", " Tipos ", {{"1", "Espuma simples"}, {"2", "Espuma com prata"}}, 2),
         escolha("TAMESPUMA1", " Tamanho", {{"1", "Pequena"}, {"2", "Media"}, {"3", "Grande"}}, 3),
         escolha("RESESPUMA1", " Reservatório ", {{"1", "300"}, {"2", "500"}, {"3", "1000"}}, 3), pagCurativoQuantidade("QUANTESPUMA1")});
    QGroupBox* prata = pagCurativoGrupo(
        "GrupoPrata", " Cobertura com prata",
        {escolha("COBERTURA", " Tipo ",
                 {{"1", "Hidrofibra c/ prata"}, {"2", "Espuma com prata"}, {"3", "Malha c/ prata nanocristalina"}, {"4", "Alginato c/ prata"},
                  {"5", "Carvão ativado c/ prata"}}),
         escolha("COBERTURATAMANHO", " Tamanho ", {{"1", "10x10"}, {"2", "10,5x10,5"}, {"3", "15x15"}, {"4", "19x10,5"}}, 4),
         pagCurativoQuantidade("QUANTPRATA")});
    // comQuantidade() wraps the inner bandage choice, which has the grid it needs, and not the
    // outer group, whose layout is vertical. The gauze and padding items have no code at all: each
    // has a quantity edit of its own.
    QGroupBox* secundaria = pagCurativoGrupo(
        "GrupoSecundaria", " Cobertura Secundária ",
        {comQuantidade(escolha("ATADURACREPOM", "Atadura",
                               {{"1", "Atadura de Crepom 10x10"}, {"2", "Atadura de Crepom 15x15"}, {"3", "Atadura de Crepom 20x20"}}),
                       "QUANTGAZE2"),
         pagCurativoGrupo("GrupoGaze", "Gaze", {controles::rotulado("Estéril 7,5 x 7,5", controles::edicao("GAZEESTERIL", 50))}),
         pagCurativoGrupo("GrupoAlgodoada", "Gase Algodoada",
                          {controles::rotulado("Pequeno", controles::edicao("ZOLBECPEQUENO", 40)),
                           controles::rotulado("Médio", controles::edicao("ZOLBECMEDIO", 40)),
                           controles::rotulado("Grande", controles::edicao("ZOLBECGRANDE", 40))})});
    // The free text is shown whichever code the row holds, not just for "5", so a text stored
    // beside another code is still visible.
    QGroupBox* troca = pagCurativoComTexto(escolha("TEMPOTROCA", " Tempo de troca - Tempo ",
                                                   {{"1", "Troca diária"}, {"2", "A cada 3 dias"}, {"3", "A  cada 5 dias"}, {"4", "A cada 7 dias"},
                                                    {"5", "Outros"}},
                                                   3),
                                           "TEMPOTROCAOUTROS");
    QGroupBox* condutas = pagCurativoComTexto(marcas("GrupoCondutas", "Outras Condutas",
                                                     {{"OCINDCULTFERIDA", "Indico cultura da ferida"},
                                                      {"OCAVACIRURGERAL", "Sugiro avaliação com Cirurgia Geral"},
                                                      {"OCAVALIANUTRI", "Solicito avaliação nutricional"},
                                                      {"OCOUTROS", "Outros"}}),
                                              "OCOUTROSEDIT");
    // Belongs to the stoma rather than the wound, with its own "Outros" box and text columns,
    // separate from those of the other conducts.
    QGroupBox* prescEstoma = pagCurativoComTexto(marcas("GrupoPrescEstoma", "Prescrição do Estoma",
                                                        {{"PPERIOSTPASOST", "Pasta para estoma"},
                                                         {"PPERIOSTPOOST", "Pó para estoma"},
                                                         {"PPERIOSTLENCO", "Lenço para estoma"},
                                                         {"PPERIOSTSPRAY", "Película protetora spray"},
                                                         {"PPTRAQUEOSTOMIA", "Para Traqueostomia"},
                                                         {"PPERIOSTOUTROS", "Outros"}},
                                                        2),
                                                 "PPERIOSTOUTROEDIT");
    // Places the groups built above. A group left out of these lists would be built but never
    // reach the tab.
    PageControl9->addTab(
        controles::pagina("TabSheet16",
                          {{limpeza,
                            marcas("GrupoPHMB", "Polihexanida e Biguanida (PHMB)", {{"PHMBAQUASPRAY", "PHMB Spray"}, {"PHMBAQUAGEL", "PHMB Gel"}}, 2),
                            marcas("GrupoAGE", "Ácidos Graxos Essenciais", {{"ACIDOGRAXOS", "AGE Óleo"}}), gazes, alginatos, hidrogel,
                            escolha("TERAPIACOMPRESSIVA", "Terapia compressiva", {{"1", "Compressão inelástica"}, {"2", "Compressão elástica"}}, 2)},
                           {filmes, hidrocoloides, espuma, pressaoNegativa},
                           {prata, secundaria, troca, condutas, prescEstoma}}),
        QString::fromUtf8("Prescrição"));

    // "Observação".
    auto* paginaObs = new QWidget;
    paginaObs->setObjectName(QStringLiteral("TabSheet21"));
    auto* lo = new QVBoxLayout(paginaObs);
    lo->setContentsMargins(2, 2, 2, 2);
    auto* titulo = new QLabel(QString::fromUtf8("Observações"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lo->addWidget(titulo);
    Observacao = new ui::DBRichEdit;
    Observacao->setObjectName(QStringLiteral("DBMemoObservacaoCurativo"));
    // This control is made by hand rather than by controles::edicao(), so the column it stands for
    // has to be named here, before the controls are linked.
    Observacao->setProperty("campo", QStringLiteral("OBSERVACAO"));
    lo->addWidget(Observacao, 1);
    PageControl9->addTab(paginaObs, QString::fromUtf8("Observação"));

    // Read only: the wound-care record writes these rows. The controls show
    // the row's values (disabled) in plain dark text.
    xPeleGrupo = new db::DataSource(Pelegrupo, this);
    xPeleGrupo->setObjectName(QStringLiteral("xPeleGrupo"));
    // Set before the linking, so no control is ever attached to a source that would start an edit
    // by itself.
    xPeleGrupo->autoEdit = false;
    // Needs the tabs in place already: a control added to PageControl9 after this call would have
    // no part in it.
    registro::ligaControles(PageControl9, xPeleGrupo);
    // Each move of the current wound shows it (the painting pass shows its last one itself).
    connect(xPeleGrupo, &db::DataSource::recordChanged, this, [this] {
        // Without this test, the walk over the rows in AtualizaMapaCorporal() could refresh the
        // heading and the highlight for every wound it passes.
        if (!m_pintando) mostraAtual();
    });
    // findChildren() searches all levels below the tab widget, so it reaches the edits nested in
    // groups, DBEdit60 among them. Observacao is of another class and gets its own call.
    for (ui::DBEdit* e : PageControl9->findChildren<ui::DBEdit*>()) e->setReadOnly(true);
    Observacao->setReadOnly(true);
    PageControl9->setStyleSheet(QStringLiteral("QCheckBox:disabled, QRadioButton:disabled, QGroupBox:disabled, QLabel:disabled { color: #202020; }"));
}

// Safe to repeat, since both queries are closed first and their parameters set again. For example,
// " 4512 " is trimmed to 4512; if the newest header found has INDICE 87, the wounds loaded are
// those with PELE = 87.
void TPaginaCurativo::abre()
{
    Pelegrupo->close();
    PELEGRUPO_INFO->close();
    // An empty header selects nothing.
    PELEGRUPO_INFO->setParam(QStringLiteral("CODIGOCPS"), m_atendimento().trimmed().toLongLong());
    PELEGRUPO_INFO->open();
    // The second query depends on the first one's row, so it can be set only after that one is
    // open. With no record the key is 0, and Pelegrupo is still opened so that the page is
    // refreshed the same way.
    Pelegrupo->setParam(QStringLiteral("INDICE"), PELEGRUPO_INFO->isEmpty() ? QVariant(0) : QVariant(regra::inteiro(PELEGRUPO_INFO, "INDICE")));
    Pelegrupo->open();
    // Must follow both opens: it walks the rows just loaded and chooses the current one.
    AtualizaMapaCorporal();
}

// Closes the wounds before their header, in the same order as abre(). After it regiaoAtual()
// returns 0, because it tests active() before reading a row.
void TPaginaCurativo::fecha()
{
    Pelegrupo->close();
    PELEGRUPO_INFO->close();
}

// Repaints everything from the rows already loaded, without running the queries again. It moves
// Pelegrupo's cursor, so any wound chosen before the call is lost and the last row becomes
// current.
void TPaginaCurativo::AtualizaMapaCorporal()
{
    Mapa->LimpaMapaCorporal();
    m_pintando = true;
    // Clears m_pintando on every way out, an exception included. Were the flag left set, later
    // moves of the cursor would no longer refresh the page.
    const struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_pintando};
    if (Pelegrupo->active()) {
        // Wounds sharing a region just mark it again, and a row without a valid region is passed
        // over on the map but still counts as a wound for the choice of the current one.
        for (Pelegrupo->first(); !Pelegrupo->eof(); Pelegrupo->next())
            if (const int codigo = pagCurativoCodigo(Pelegrupo)) Mapa->MarcaRegiaoMapaCorporal(codigo);
        // The pass ends on the last row: the record's oldest wound is the current one.
        if (!Pelegrupo->isEmpty()) Pelegrupo->last();
    }
    // Called directly, as the handler is still muted at this point: the flag falls only when the
    // function ends. It also runs with no rows, which blanks the heading.
    mostraAtual();
}

// Gives 0 in three cases: the query is closed, it has no rows, or the row's PARTEDOCORPO is not a
// valid region.
int TPaginaCurativo::regiaoAtual() const
{
    if (!Pelegrupo->active() || Pelegrupo->isEmpty()) return 0;
    return pagCurativoCodigo(Pelegrupo);
}

// Brings the parts that the linked controls do not cover into line with the cursor: highlight,
// heading and the saline fields. It reads the row but never moves the cursor, so the recordChanged
// handler can call it without setting off another change.
void TPaginaCurativo::mostraAtual()
{
    // Goes first because the new row may have no region. Moving from region 7 to a row with an
    // empty PARTEDOCORPO then leaves nothing highlighted instead of keeping 7.
    Mapa->ApagaDestaqueMapaCorporal();
    const bool temLinha = Pelegrupo->active() && !Pelegrupo->isEmpty();
    Cabecalho->setText(temLinha ? regra::tx(Pelegrupo, "NomeParteCorpo") : QString());
    if (const int codigo = regiaoAtual()) Mapa->DestacaRegiao(codigo);
    // The cleaning solution's volume and quantity belong to the saline solution.
    const bool soro = temLinha && regra::tx(Pelegrupo, "SLSOROFISI").trimmed() == QLatin1String("S");
    // The three go together. "S " counts as "S" after the trim; any other value, an empty column
    // or no row at all hides them.
    DBRadioGroup23->setVisible(soro);
    Label122->setVisible(soro);
    DBEdit60->setVisible(soro);
    // Put back to disabled on every call, so that showing them never leaves them open to input.
    DBRadioGroup23->setEnabled(false);
    DBEdit60->setEnabled(false);
}
