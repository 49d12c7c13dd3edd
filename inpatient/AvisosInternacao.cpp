/*
 * Builds the printed papers handed out during a hospital stay: the visitor rules in several
 * wordings, the rules for companions in paediatrics and the summary of a patient's moves between
 * wards. The fixed wordings are lists of lines built on first use. Each visitor layout passes its
 * title, identifier, list and font choice to one base class, whose Documento() prints the text
 * stored in the database under that title and falls back to the fixed list when there is none. The
 * paediatric paper prints its fixed list without that lookup, and the transfer summary prints one
 * line per row of a query the caller has already opened. Every paper sets its page first, because
 * header, body and footer are laid out on the resulting body width, and ends in Report::layout().
 */
#include "inpatient/AvisosInternacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"

namespace {

using namespace report;

// The lines are aligned by hand with runs of spaces and dots, so they need a fixed-width font; the
// layouts built on this list ask for one. avisosTextoA3() replaces two entries by position, so a
// line added or removed above them must be matched there.
const QStringList& avisosTextoA()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QStringList linhas{
        QStringLiteral("AOS VISITANTES"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("1   Observe os horários estabelecidos para as visitas;"),
        QStringLiteral("2   Havendo proibição para as visitas, colabore, pois e para o bom"),
        QStringLiteral("    restabelecimento do paciente;"),
        QStringLiteral("3   Frente ao paciente mostre-se calmo, bem humorado e otimista. Converse com o paciente sobre temas"),
        QStringLiteral("    agradáveis, jamais discuta  perto do paciente e fale baixo!;"),
        QStringLiteral("4   Não permaneça nos corredores. Dirija-se a Unidade aonde esta o doente que veio visitar;"),
        QStringLiteral("5   Se  estiver  resfriado, gripado ou sentindo-se mal, não realize a visita;"),
        QStringLiteral("6   A cama  do  paciente  e  forrada  com  lençóis  que  recebem  lavagem especial, bem como a roupa"),
        QStringLiteral("    que ele veste. Como você  vem  de  fora do Hospital, não e permitido sentar-se ou deitar-se  na"),
        QStringLiteral("    cama,use os sofás e/ou cadeiras do Apartamento, Enfermaria ou da Unidade SemiIntensiva;"),
        QStringLiteral("7   RESPEITE OS HORARIOS DE VISITA:"),
        QStringLiteral("         -  Apartamento...: pela manha:10 às 18h."),
        QStringLiteral("         -  Enfermaria....: 14:30 às 18h."),
        QStringLiteral("         -  Semi-Intensivas e UTI-Neurologica: 10 às 11h e 15 às 16h."),
        QStringLiteral("         -  U.T.I. GERAL..: 11 às 12h e 16 às 17h."),
        QStringLiteral("8   Na Enfermaria, 06 e numero Maximo de visitantes permitido; tendo acesso à dependência  do  hospital"),
        QStringLiteral("    02 de cada vez. Este número visa reduzir o contato do paciente com substâncias externas,  e   assim"),
        QStringLiteral("    reduzir a chance de Infecção Hospitalar;"),
        QStringLiteral("    Obs.:"),
        QStringLiteral("            8.1. Para os pacientes internados na UTI-Geral(Unidade de Terapia)."),
        QStringLiteral("                 (Intensiva), apenas 02 visitantes são permitidos  por turno"),
        QStringLiteral("                 de visita. E a USI e UTI  Neurológica  03  visitantes  por"),
        QStringLiteral("                 turnos de visita."),
        QStringLiteral("            8.2. Permitida a entrada na UTI e USI a partir de 14 anos"),
        QStringLiteral("9   Dentro das dependências do Hospital não e permitido:"),
        QStringLiteral("        ¯ Mexer  nos  equipamentos.  Havendo necessidade procure sempre o Enfermeiro responsável  pela"),
        QStringLiteral("          Unidade."),
        QStringLiteral("        ¯ Entrada de crianças menores de 14 anos na USI e  UTI; Menores de  13 anos  na  Enfermaria  e"),
        QStringLiteral("          Apartamento."),
        QStringLiteral("        ¯ Entrada de alimentos para  o  paciente  e/ou  acompanhante,  pois  a  dieta  do  paciente  e"),
        QStringLiteral("          selecionada pelo Medico e pela Nutricionista;"),
        QStringLiteral("        ¯ Fumar cigarros mesmo fora do quarto do paciente (nas rampas ou copa);"),
        QStringLiteral("        ¯ Usar roupas inadequadas, como: shorts, bermudas, camisetas, miniblusas e minisaias;"),
        QStringLiteral("        ¯ Trazer flores."),
        QStringLiteral("10  O hospital não se responsabiliza por Pertences  de Pacientes  e/ou  acompanhantes  (jóias, telefone"),
        QStringLiteral("    celular, roupas, etc)."),
        QStringLiteral(""),
        QStringLiteral("    SERVICO SOCIAL - Horário de Atendimento, Segunda a Sexta das 07 às 18hs,"),
        QStringLiteral("                                             Sábados/Domingos(pela manha)"),
        QStringLiteral(""),
    };
    return linhas;
}

// The third layout is the first with the ward's own visiting hours and number of visitors.
const QStringList& avisosTextoA3()
{
    // The lambda runs once, when the static is first initialised; later calls return the finished
    // list.
    static const QStringList linhas = [] {
        // A copy of the first layout's list. The two replacements below change only this copy, so
        // avisosTextoA() keeps its own wording.
        QStringList l = avisosTextoA();
        // Entry 15, counting from 0 and including the blank lines: the heading is 0, rule 1 is 3,
        // rule 7 is 13, the apartment hours are 14 and the ward hours 15. The text becomes 15:00
        // to 17h instead of 14:30 to 18h.
        l[15] = QStringLiteral("         -  Enfermaria....: 15:00 às 17h.");
        // Entry 18 is the first line of rule 8, just after the intensive care hours at 17. The
        // limit becomes 03 visitors instead of 06; the two continuation lines, 19 and 20, stay as
        // they are, so this line must still read on into them.
        l[18] = QStringLiteral("8   Na Enfermaria, 03 é numero Maximo de visitantes permitido; tendo acesso à dependência  do  hospital");
        return l;
    }();
    return linhas;
}

// Long rules are broken by hand over several entries, and each entry becomes a line of its own
// when the list is joined. The number stands only on the first entry of a rule, so a reworded rule
// may need its breaks moved. The blank entries near the end leave room above the closing
// signature.
const QStringList& avisosTextoB()
{
    static const QStringList linhas{
        QStringLiteral("01 - No ato da internação, o paciente ou responsável fornecerá todos os dados de identificação "),
        QStringLiteral("(documentos, endereço e telefone) para permitir o contato do hospital com os familiares."),
        QStringLiteral("02 - É proibida a interferência de acompanhantes, visitantes e pessoas estranhas ao serviço na"),
        QStringLiteral("assistência ao paciente."),
        QStringLiteral("03 - Todo paciente internado só poderá deixar o hospital após a alta médica e administrativa. "),
        QStringLiteral("Caso o paciente ou responsável deseje sair sem alta médica deverá assinar termo de "),
        QStringLiteral("responsabilidade."),
        QStringLiteral("04 - Solicita-se não trazer alimentos sem consulta a nutricionista."),
        QStringLiteral("05 - Será permitido nos apartamentos e quartos a presença de um acompanhante."),
        QStringLiteral("06 - Nos quartos o acompanhante poderá permanecer no horário das 9 às 19 hs."),
        QStringLiteral("07 - O acompanhante deverá entregar na portaria a carteira de identidade que será devolvida na"),
        QStringLiteral("sua saída."),
        QStringLiteral("08 - O acompanhante será responsável pelos pertences do paciente."),
        QStringLiteral("09 - Nas enfermarias só será permitido acompanhante para os pacientes acima de 60 anos."),
        QStringLiteral("10 - As visitas obedecerão aos seguintes horários: Quartos e enfermarias: 15 às 16 horas."),
        QStringLiteral("11 - Só será permitidas 2 (duas)  visitas por vez para cada leito, dentro de horário previsto"),
        QStringLiteral("(enfermaria e quarto). Em apartamento o número de visitantes não deverá exceder a 3 (três) "),
        QStringLiteral("pessoas por vez."),
        QStringLiteral("12 - Não será permitida a permanência de visitantes dentro do hospital fora dos horários"),
        QStringLiteral("estipulados."),
        QStringLiteral("13 - Não será permitida a entrada de crianças menores de 12 anos."),
        QStringLiteral("14 - As informações por telefone só serão dadas no horário de 11 às 13 horas."),
        QStringLiteral("15 - O hospital não se responsabiliza pela perda ou desaparecimento de valores e objetos que"),
        QStringLiteral("não forem expressamente confiadas à sua guarda do tesoureiro ou chefia de enfermagem."),
        QStringLiteral("16 - Não será permitido sentar nas camas dos pacientes, falar alto e fazer barulho bem como"),
        QStringLiteral("fumar nos quartos e  corredores."),
        QStringLiteral("17 - Não será permitida a entrada de acompanhantes ou visitantes com roupas inadequadas"),
        QStringLiteral("(short, saia curta, camiseta regata, etc.)."),
        QStringLiteral("18 - Pacientes de convênio só serão liberados após assinar a conta do faturamento."),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("A DIREÇÃO"),
        QStringLiteral(""),
    };
    return linhas;
}

// Here each rule is a single entry, however long, so the breaks within a rule are left to the memo
// it is printed in. This differs from avisosTextoB(), where they are part of the text.
const QStringList& avisosTextoC()
{
    static const QStringList linhas{
        QStringLiteral("01 - No ato da internação, o paciente ou responsável fornecerá todos os dados de identificação (documentos, endereço e telefone) para permitir o contato do hospital com os familiares."),
        QStringLiteral("02 - É proibida a interferência de acompanhantes, visitantes e pessoas estranhas ao serviço na assistência ao paciente."),
        QStringLiteral("03 - Todo paciente internado só poderá deixar o hospital após a alta médica e administrativa. Caso o paciente ou responsável deseje sair sem alta médica deverá assinar termo de responsabilidade."),
        QStringLiteral("04 - Solicíta-se não trazer alimentos sem autoização da nutricionista."),
        QStringLiteral("05 - Será permitido nos apartamentos e quartos a presença de um acompanhante."),
        QStringLiteral("06 - Nos quartos o acompanhante poderá permanecer no horário das 9 às 19 hs."),
        QStringLiteral("07 - O acompanhante será responsável pêlos pertences do paciente."),
        QStringLiteral("08 - Nas enfermarias só será permitido acompanhante para os pacientes acima de 60 anos."),
        QStringLiteral("09 - As visitas obedecerão aos seguintes horários: Apartamentos, Quartos e Enfermarias: 10:00 às 11:00  de 16:00 as 18:00 e especificamente os Apartamentos possuirão a faixa de horário das 20:00 as 22:00 horas."),
        QStringLiteral("10 - Só será permitidas 2 (duas) visitas por vez para cada leito, dentro do horário previsto "),
        QStringLiteral("11 - U.T.I. horários de visitas: 11:00 as 12:00 e das 16:00 as 17:00 horas, 04 visitas por pacientes."),
        QStringLiteral("12 - Não será permitida a permanência de visitantes dentro do hospital fora dos horários estipulados."),
        QStringLiteral("13 - Não será permitida a entrada de crianças menores de 10 anos."),
        QStringLiteral("14 - O hospital não se responsabiliza pela perda ou desaparecimento de valores e objetos que não forem expressamente confiadas à sua guarda do tesoureiro ou chefia de enfermagem."),
        QStringLiteral("15 - Não será permitido sentar nas camas dos pacientes, falar alto e fazer barulho bem como fumar nos quartos e corredores."),
        QStringLiteral("16 - Não será permitida a entrada de acompanhantes ou visitantes com roupas inadequadas (short, saia curta, camiseta regata, etc.)."),
        QStringLiteral("17 - Pacientes de convênio só serão liberados após assinar a conta do faturamento."),
        QStringLiteral("18 - A entrada para visitas é pela porta principal."),
        QStringLiteral("19 - O uso do crachá é obrigatorio."),
        QStringLiteral("20 - Para ligações locais, disque (0) e o número desejado."),
        QStringLiteral("21 - Para Interurbanos ou Celular disque (9) para falar com a telefonista."),
        QStringLiteral(""),
        QStringLiteral("22 - Este Apto/Qto/Enf. Recebe ligações diretas pelo número:........................................"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("A DIREÇÃO"),
        QStringLiteral(""),
    };
    return linhas;
}

// Printed by TRelPediatria in a fixed-width font, because the heading is centred and the
// continuation lines are indented with spaces. The heading is part of the list, in addition to the
// title in the page header.
const QStringList& avisosPediatria()
{
    static const QStringList linhas{
        QStringLiteral("                                 NORMAS PARA ACOMPANHAMENTO EM PEDIATRIA"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("De acordo com o Estatuto da Crianca e do Adolescente, segundo o Art. 12§, a crianca tem direito "),
        QStringLiteral("de ser acompanhado por um dos pais ou reponsavel. No intuito de conseguir uma melhor integracao "),
        QStringLiteral("entre o acompanhante e a equipe multidisciplinar foram estabelecidas normas a serem cupridas, "),
        QStringLiteral("que certamente irao contribuir para recuperacao do paciente:"),
        QStringLiteral("1 - PERMANECA sempre junto do seu filho. Uma queda do leito pode ser fatal. Mantenha as grades"),
        QStringLiteral("     da cama ou berco sempre suspensas. De assistencia apenas a seu filho evitando assim trazer"),
        QStringLiteral("     infeccao para ele. Procure ficar sempre no quarto do seu filho;"),
        QStringLiteral("2 - Antes de sair da enfermaria, cominique a enfermeira ou auxiliar de enfermagem"),
        QStringLiteral("3 - Mantenha contato diario com o medico assistente e siga corretamente orientacao medica e da "),
        QStringLiteral("     enfermagem"),
        QStringLiteral("4 - Mantenha-se limpo: tome banho diario, lave as maos antes e depois de pegar em seu filho."),
        QStringLiteral("5 - Use somente o sanitario privativo de acompanhates"),
        QStringLiteral("6 - Use roupas adequadas: fica proibido o uso de shorts, mini-saias, mini-blusas e decotes;"),
        QStringLiteral("7 - E proibida a entrada de alimentos para acompanhantes nas unidades. De somente para seu filho "),
        QStringLiteral("     alimento indicado pela Nutricao."),
        QStringLiteral("8 - Coloque seu filho no colo se for permitido e com os cuidados necessario"),
        QStringLiteral("9 - Nao sente nem deite no leito do seu filho ou de outros pacientes;"),
        QStringLiteral("10- Nao tome decisoes sozinho(a), nao mexa nos equipamentos. Procure sempre o Enfermeiro "),
        QStringLiteral("      responsavel pela unidade;"),
        QStringLiteral(""),
        QStringLiteral("    SERVICO SOCIAL - Horário de Atendimento, Segunda a Sexta das 07 às 18hs,"),
        QStringLiteral("                                             Sábados/Domingos(pela manha)"),
        QStringLiteral(""),
        QStringLiteral("    Assistentes sociais: equipe do Serviço Social do hospital"),
    };
    return linhas;
}

// The stored text of that title as HTML; empty when there is none (or it is null).
QString avisosTextoGravado(const QString& titulo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Rows without text are left out in the SQL, so a row with this title but a null TEXTO counts
    // as no stored text and the fixed list is printed.
    q.setSql(QStringLiteral("SELECT TEXTO FROM MEMORANDO WHERE (TEXTO IS NOT NULL) AND DESCRICAO = :DESCRICAO"));
    q.setParam(QStringLiteral("DESCRICAO"), titulo);
    q.open();
    // No row with this title: the empty result tells the caller to use its fixed text.
    if (q.isEmpty()) return {};
    const QString t = impressao::texto(&q, "TEXTO");
    // An empty text must leave here. QTextDocument::toHtml() returns a full HTML skeleton even for
    // a blank document, so the caller's isEmpty() test would fail and the paper would come out
    // blank instead of showing the fixed rules.
    if (t.isEmpty()) return {};
    QTextDocument doc;
    // The stored text may be RTF or plain. Both go through a QTextDocument so that the caller gets
    // HTML either way; setPlainText() takes the characters literally, so a "<" in a plain text
    // prints as "<" and isn't read as markup.
    if (text::isRtf(t))
        text::rtfToDocument(t, &doc);
    else
        doc.setPlainText(t);
    return doc.toHtml();
}

// The company and the paper's title at the top of every page.
void avisosCabecalho(Report& r, const QString& titulo)
{
    // The width comes from the page, so the caller must have set its size and margins before
    // calling this.
    const double L = r.page().bodyWidth();
    // The company heading goes in from the top and the title starts at 24 with a height of 7,
    // ending at 31 inside the band's 32. A taller heading would need both the title and the band
    // height moved.
    Band& cab = r.addBand(BandType::PageHeader, 32);
    relsql::cabecalhoEmpresa(cab, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    cab.addLabel(0, 24, L, 7, titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
}

// Accepts the hour as a pure time or as a date with time, and prints hours and minutes on the
// 24-hour clock: 14:05:30 gives "14:05" from either type.
QString avisosHora(const QVariant& v)
{
    // A null hour gives an empty cell.
    if (v.isNull()) return {};
    // The type is tested because a QTime doesn't convert to a QDateTime; without the first branch
    // a pure time would print as nothing. A value that can't be converted gives an invalid time,
    // whose text is empty.
    return (v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time()).toString(QStringLiteral("hh:mm"));
}

}  // namespace

// Only keeps what the layout passes in; the database isn't touched until Documento(). The title is
// also the key under which the stored text is looked up, so changing it in a layout cuts that
// layout off from its stored text.
TAosVisitantesBase::TAosVisitantesBase(const QString& titulo, const QString& identificador, const QStringList& texto, bool monoespacado,
                                       QObject* parent)
    : QObject(parent), Titulo(titulo), Identificador(identificador), TextoFixo(texto), m_monoespacado(monoespacado)
{
}

TAosVisitantesBase::~TAosVisitantesBase() = default;

report::Document TAosVisitantesBase::Documento()
{
    // Read again on every call, so a text changed in the database shows in the next document
    // without creating a new object.
    TextoGravado = avisosTextoGravado(Titulo);
    Report r;
    r.title = Titulo;
    // The page must be set before bodyWidth() is read below. The size is that of A4 in
    // millimetres.
    r.setCustomPage(210, 297, Orientation::Portrait, {8, 8, 12, 8});
    const double L = r.page().bodyWidth();
    avisosCabecalho(r, Titulo);
    Band& t = r.addBand(BandType::Title, 20);
    // The texts are much longer than the height of 16 given to the item below (the first layout
    // has over 40 lines), so the band is set to stretch with its content.
    t.autoStretch = true;
    // The stored text replaces the whole fixed list; the two are never mixed. It carries its own
    // formatting as HTML, so the font choice further down applies only to the fixed text.
    if (!TextoGravado.isEmpty()) {
        t.addRichText(0, 2, L, 16, TextoGravado);
    } else {
        Item& m = t.addMemo(0, 2, L, 16, TextoFixo.join(QLatin1Char('\n')));
        // Courier New keeps the columns of the lists aligned with spaces; the lists numbered "01
        // -" don't depend on character width and use Arial.
        m.font = m_monoespacado ? Font(QStringLiteral("Courier New"), 8.5) : Font(QStringLiteral("Arial"), 10);
    }
    internacao::rodape(r, Identificador);
    return r.layout();
}

// Shares its title with TAosVisitantes3, so one stored text under "ROTINA HOSPITALAR" replaces the
// fixed wording of both. The identifier handed to the footer still differs.
TAosVisitantes::TAosVisitantes(QObject* parent)
    : TAosVisitantesBase(QStringLiteral("ROTINA HOSPITALAR"), QStringLiteral("AosVisitantes"), avisosTextoA(), true, parent)
{
}
// Shares its title, and so any stored text, with TAosVisitantes2; they differ in the fixed list
// and the identifier.
TAosVisitantes1::TAosVisitantes1(QObject* parent)
    : TAosVisitantesBase(QStringLiteral("NORMAS PARA PACIENTES, ACOMPANHANTES E VISITANTES"), QStringLiteral("AosVisitantes1"), avisosTextoB(),
                         false, parent)
{
}
// The proportional font suits avisosTextoC(), whose rules are whole paragraphs with no alignment
// by spaces.
TAosVisitantes2::TAosVisitantes2(QObject* parent)
    : TAosVisitantesBase(QStringLiteral("NORMAS PARA PACIENTES, ACOMPANHANTES E VISITANTES"), QStringLiteral("AosVisitantes2"), avisosTextoC(),
                         false, parent)
{
}
// The ward hours and visitor limit that set this layout apart exist only in the fixed list, so
// they are printed only while no text is stored under the title.
TAosVisitantes3::TAosVisitantes3(QObject* parent)
    : TAosVisitantesBase(QStringLiteral("ROTINA HOSPITALAR"), QStringLiteral("AosVisitantes3"), avisosTextoA3(), true, parent)
{
}

namespace avisos {

// Chooses the visitor layout from the installation's settings; the first match wins, and there is
// always a result.
Layout LayoutVisitantes()
{
    // This key outranks the parameter: when it is on, "rotinahospitalar" isn't even read.
    if (ChaveInstalacao(QStringLiteral("CustomerVisitorNoticeLayout3"))) return Layout::Layout3;
    // Trimmed because the comparisons below are exact: " 2 " becomes "2" and gives Normas2, where
    // untrimmed it would fall through to Normas.
    const QString rotina = LeParametro(QStringLiteral("rotinahospitalar")).trimmed();
    if (rotina == QLatin1String("2")) return Layout::Normas2;
    if (rotina == QLatin1String("1")) return Layout::Padrao;
    // The default for every other value, an empty one included. "1" and "2" are the only values
    // that lead elsewhere.
    return Layout::Normas;
}

}  // namespace avisos

TRelPediatria::TRelPediatria(QObject* parent) : QObject(parent) {}
TRelPediatria::~TRelPediatria() = default;

// Unlike the visitor papers, this one doesn't look for a stored text, although its title is the
// same "ROTINA HOSPITALAR": a text stored under that title changes those papers and not this one.
report::Document TRelPediatria::Documento()
{
    Report r;
    r.title = QStringLiteral("ROTINA HOSPITALAR");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    avisosCabecalho(r, QStringLiteral("ROTINA HOSPITALAR"));
    Band& t = r.addBand(BandType::Title, 20);
    // The joined list has far more lines than fit in the item's height of 16, so the band is set
    // to stretch here too.
    t.autoStretch = true;
    t.addMemo(0, 2, L, 16, avisosPediatria().join(QLatin1Char('\n'))).font = Font(QStringLiteral("Courier New"), 8.5);
    internacao::rodapeCorEmpresa(r, QStringLiteral("RelPediatria"));
    return r.layout();
}

TRelSinteseTransf::TRelSinteseTransf(QObject* parent) : QObject(parent) {}
TRelSinteseTransf::~TRelSinteseTransf() = default;

// The caller opens the query and keeps ownership of it. It must supply NOMEALA, NOMELEITO, DATA
// and HORA, and its row order is the order of the moves on paper, as nothing is sorted here.
report::Document TRelSinteseTransf::Documento(db::Query* periodos)
{
    // A null, closed or empty query gives an empty document with no pages built. The order
    // matters: the pointer is tested before it is used, and the query must be open before it is
    // asked for rows.
    if (!periodos || !periodos->active() || periodos->isEmpty()) return {};
    // The patient's code and name come from this shared dataset and not from the query, so it must
    // already stand on the patient whose periods are passed in; nothing here compares the two.
    db::DataSet* cps = DadosAtendimento()->CPS1;
    Report r;
    r.title = QStringLiteral("Síntese de Transferência");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // Ties the detail band to the query, so that the band is printed for its rows.
    r.setDataSet(periodos);
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    // The company heading goes into the title band here, not into a page header as in
    // avisosCabecalho(), but with the same measures: title at 24, band height 32.
    Band& t = r.addBand(BandType::Title, 32);
    relsql::cabecalhoEmpresa(t, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    t.addLabel(0, 24, L, 7, QStringLiteral("Síntese de Transferência"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    Band& col = r.addBand(BandType::ColumnHeader, 16);
    col.addLabel(0, 1, 22, 5, QStringLiteral("Prontúario:"), negrito);
    // Labels take their text now, while the bands are built, so code and name are fixed before the
    // layout runs.
    col.addLabel(22, 1, 24, 5, impressao::texto(cps, "CODIGOCPS"), normal);
    col.addLabel(48, 1, L - 48, 5, impressao::texto(cps, "A_NOME"), negrito);
    // Centred over the two columns below it: from 130 to 170, it spans "Data" (130 to 152) and
    // "Hora" (154 to 170). Moving either column means moving this label.
    col.addLabel(130, 6, 40, 4, QStringLiteral("Entrada"), negrito).setAlign(Align::Center);
    col.addLabel(0, 10, 70, 5, QStringLiteral("Ala"), negrito);
    col.addLabel(72, 10, 56, 5, QStringLiteral("Leito"), negrito);
    col.addLabel(130, 10, 22, 5, QStringLiteral("Data"), negrito);
    col.addLabel(154, 10, 16, 5, QStringLiteral("Hora"), negrito);
    col.addShape(0, 15.5, L, 0.3, ShapeType::HorizontalLine);
    // The cells use the same left edges and widths as the column titles above (0, 72, 130 and
    // 154), so a change to one set must be made in the other.
    Band& d = r.addBand(BandType::Detail, 5.5);
    // An expression and not a label, because the value differs from row to row and must be read
    // when the row is printed. The lambdas hold the bare pointer, so the query has to stay alive
    // until layout() returns, which happens within this method.
    d.addExpression(0, 0.5, 70, 4.5, [periodos] { return impressao::texto(periodos, "NOMEALA"); }).font = normal;
    d.addExpression(72, 0.5, 56, 4.5, [periodos] { return impressao::texto(periodos, "NOMELEITO"); }).font = normal;
    d.addExpression(130, 0.5, 22, 4.5, [periodos] { return impressao::data(periodos, "DATA"); }).font = normal;
    // The hour is read from the field directly, since avisosHora() needs the raw value to tell a
    // time from a date with time. A query without a HORA column leaves the cell empty, as does a
    // null hour.
    d.addExpression(154, 0.5, 16, 4.5, [periodos] {
         db::Field* f = periodos->findField(QStringLiteral("HORA"));
         return f ? avisosHora(f->value()) : QString();
     }).font = normal;
    internacao::rodapeCorEmpresa(r, QStringLiteral("RelSinteseTrans"));
    // The layout must run last, once all bands and the footer are in place, and while the query is
    // still open for the expressions above.
    return r.layout();
}
