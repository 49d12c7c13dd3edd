/*
 * Lays out the emergency unit's attendance sheets: a front and back pair in two variants, and a
 * single sheet with coded findings. Each constructor builds its bands once, with lambdas that read
 * members and shared datasets. QuickRepBeforePrint must then fill those members for the current
 * attendance before the report is laid out, and some bands complete them in their own beforePrint.
 * The rules that turn risk-classification answers into text are plain functions, apart from the
 * one that saves the result in the attendance. Printing moves the shared patient and insurer
 * datasets.
 */
#include "clinical_documents/FichaCPSMedUPA.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

#include "clinical_documents/FichaCPSMedBlocos.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DialogoProprio.h"

using fichacpsmed::fichaCpsMedCampo;
using fichacpsmed::fichaCpsMedTx;

namespace {

using namespace report;

const Font fupaNormal(QStringLiteral("Arial"), 8);
const Font fupaNegrito(QStringLiteral("Arial"), 8, true);
const Font fupaFonteSecao(QStringLiteral("Arial"), 9, true);

// The constructors capture the pointers these return inside report lambdas, so the dataset objects
// must outlive the sheets. Closing and reopening a dataset is fine, as the object stays the same.
db::Query* fupaCps() { return DadosAtendimento()->CPS1; }
db::Query* fupaPac() { return DadosPacientes()->Paciente; }

// Company header, attendance number in its circle, title, start and the
// two exit fields the caller chooses.
void fupaCabecalho(Band& b, double L, std::function<QString()> saida, std::function<QString()> horaSaida)
{
    db::Query* emp = DadosEmpresa()->Empresas;
    b.addExpression(0, 0, 150, 6, [emp] { return fichaCpsMedCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true, true);
    b.addExpression(0, 6, 150, 4, [emp] {
        return QStringLiteral("Endereço: ") + fichaCpsMedCampo(emp, "ENDERECO") + QStringLiteral("   Cidade..: ") + fichaCpsMedCampo(emp, "CIDADE");
    }).font = fupaNormal;
    b.addExpression(0, 10, 150, 4, [emp] {
        return QStringLiteral("CNPJ: ") + fichaCpsMedCampo(emp, "CNPJ") + QStringLiteral("   Telefone: ") + fichaCpsMedCampo(emp, "TELEFONE") +
               QStringLiteral("   e-mail... ") + fichaCpsMedCampo(emp, "EMAIL");
    }).font = fupaNormal;
    b.addShape(0, 15, L - 24, 0.3, ShapeType::HorizontalLine);
    b.addShape(L - 22, 0, 20, 14, ShapeType::Ellipse);
    b.addExpression(L - 22, 4.5, 20, 5, [] { return fichaCpsMedCampo(fupaCps(), "CODIGOCPS"); }).setFont(fupaNegrito).align = Align::Center;
    b.addLabel(0, 16, L, 7, QStringLiteral("Ficha de Atendimento"), Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;
    // The two exit functions are moved into the lambda because they are called at layout, long
    // after this function has returned. The caller picks them since the sheet variants take the
    // exit from different columns.
    b.addExpression(0, 24, L, 4, [saida = std::move(saida), hora = std::move(horaSaida)] {
        return QStringLiteral("Data: ") + fichaCpsMedCampo(fupaCps(), "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Hora: ") +
               fichaCpsMedCampo(fupaCps(), "A_HORA", "hh:mm") + QStringLiteral("   Data de Saida: ") + saida() + QStringLiteral("   Hora de Saida: ") +
               hora();
    }).font = fupaNormal;
}

void fupaRodape(Report& r, double L, const QString& nome, std::function<QString()> atendente)
{
    // The band is 9 high, against 6 in the shared footer, to hold the second line of labels that
    // starts at y = 5 and ends at 8.5.
    Band& rodape = r.addBand(BandType::PageFooter, 9);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(62, 1, 22, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = Font(QStringLiteral("Arial"), 7, true);
    rodape.addExpression(86, 1, 70, 4, [atendente = std::move(atendente)] { return QStringLiteral("Atendente: ") + atendente(); }).font = pequena;
    rodape.addLabel(L - 35, 1, 35, 4, nome, Font(QStringLiteral("Arial"), 6)).align = Align::Right;
    rodape.addLabel(0, 5, 25, 3.5, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rodape.addLabel(25, 5, 60, 3.5, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
}

// The logged-in user's name.
QString fupaUsuario() { return fichaCpsMedCampo(DadosUsuarios()->Vendedor, "A_NOME"); }

// The user who registered the attendance, else the logged-in user.
QString fupaAtendente()
{
    // The fallback depends on the row, not on the name: a user who is found but has a blank A_NOME
    // prints as blank, and only a missing user gives way to the logged-in one.
    const QVariantMap u = fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"),
                                                        {{QStringLiteral("CODIGO"), fupaCps()->fieldByName(QStringLiteral("CODIGO"))->value()}});
    return u.isEmpty() ? fupaUsuario() : fichaCpsMedTx(u, "A_NOME");
}

// A caption and its value on one line of a box.
void fupaPar(Band& b, double x, double y, double wr, double wv, const QString& rotulo, std::function<QString()> valor, const Font& fv = fupaNormal)
{
    // The value starts where the caption's width ends, so a pair occupies wr + wv from x. On the
    // front sheet "Nome:" takes 2 + 12 + 98 = 112, which is exactly where "Especialidade:" begins;
    // a change to one width has to be carried to its neighbour.
    b.addLabel(x, y, wr, 4, rotulo, fupaNegrito);
    b.addExpression(x + wr, y, wv, 4, std::move(valor)).font = fv;
}

// The physician's signature block: nothing found keeps the design captions.
struct FupaAssinatura {
    QString nome = QStringLiteral("Nome do Medico");
    QString conselho = QStringLiteral("Cremeb/UF");
    QImage imagem;
};

FupaAssinatura fupaMedico(const QString& medresp)
{
    // An empty or non-numeric `medresp` becomes code 0 through toInt(). When the search finds no
    // physician, the structure goes back with its design captions and a null picture.
    FupaAssinatura a;
    const QVariantMap m = fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :M"),
                                                        {{QStringLiteral("M"), medresp.toInt()}});
    if (m.isEmpty()) return a;
    a.nome = fichaCpsMedTx(m, "A_NOME");
    a.conselho = QStringLiteral("CRM: ") + fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") + fichaCpsMedTx(m, "UFCREMEB");
    a.imagem = FichaCPSMedAssinatura(medresp.toInt(), false);
    return a;
}

// The signature band: a line to sign by hand (no council, no picture), or
// the attendance's physician.
FupaAssinatura fupaBloco(bool manual, const QVariantMap& cps, Item* conselho, ImageItem* imagem)
{
    // The returned texts are not written to the report here: the caller copies them to the members
    // that the signature expressions read. It therefore has to run before those expressions do,
    // which is why the sheets call it from the band's beforePrint.
    FupaAssinatura a;
    if (manual) {
        a.nome = QStringLiteral("Assinatura Médica");
        a.conselho.clear();
    } else {
        a = fupaMedico(fichaCpsMedTx(cps, "MEDRESP"));
    }
    // Visibility is set for both cases, as one sheet object can print a hand-signed form first and
    // a physician's block later.
    conselho->visible = !manual;
    fichacpsmed::fichaCpsMedPoeAssinatura(imagem, a.imagem);
    return a;
}

void fupaLocalizaConvenio(const QVariant& convenio)
{
    db::Query* conv = DadosConvenios()->Convenio;
    // The shared insurer dataset is opened on first use and stays on the row located here, from
    // which the front sheet later reads EMPRESA.
    if (!conv->active()) conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {convenio});
}

QString fupaEspecialidade(const QString& codigo)
{
    // An unknown code gives an empty name, because a search without a row returns an empty map and
    // the lookup in it yields empty text.
    return fichaCpsMedTx(fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :CODESP"),
                                                       {{QStringLiteral("CODESP"), codigo}}),
                         "NOME");
}

// A titled text section after `anterior`, shown when `mostra` says so.
Band* fupaSecao(Band* anterior, double L, const QString& titulo, std::function<QString()> html, std::function<bool()> mostra = {})
{
    // An omitted `mostra` is an empty std::function, and calling one throws
    // std::bad_function_call, so it is replaced by a condition that holds each time. The title is
    // captured by value for use at layout.
    return fichacpsmed::fichaCpsMedSecao(anterior, L, [titulo] { return titulo; }, std::move(html),
                                         mostra ? std::move(mostra) : std::function<bool()>([] { return true; }));
}

}  // namespace

// ---------------------------------------------------------------- summary rules

namespace fichaupa {

namespace {

QString fupaItem(const Resposta& r)
{
    // Answers of type "C" print as the bare question when they hold and as nothing when they are
    // "N" or "Não". So "Febre" answered "S" gives "Febre", and answered "N" gives an empty string;
    // any other type gives both parts, as in "Peso: 70".
    if (r.tipo.trimmed() == QLatin1String("C"))
        return r.resposta.trimmed() == QLatin1String("N") || r.resposta.trimmed() == QStringLiteral("Não") ? QString() : r.pergunta;
    return r.pergunta + QStringLiteral(": ") + r.resposta;
}

// Both columns of a summary line use this width, and callers pass texts of at most 50 characters,
// so a full line is 50 + 2 + 50 = 102 characters and the second column starts at the same place on
// each line.
QString fupaLargura(const QString& t) { return core::CompletaEspacos(t, 50); }

}  // namespace

// Puts two answers on a line where both are short enough and belong to the same group. For one
// group with "Peso" 70, "Altura" 170, "Fumante" (type C) N and "Dor" (type C) S, the result is
// three lines: the group's name, then "Peso: 70" beside "Altura: 170", then "Dor" alone, since the
// denied item gives no text and leaves its place to the next.
QStringList ResumoClassificacao(const QList<Resposta>& rs)
{
    QStringList linhas;
    if (rs.isEmpty()) return linhas;
    QString grupo = rs.first().grupo;
    // The first group's name has to be added here, because the loop adds a name only when the
    // group changes.
    if (!rs.first().resposta.trimmed().isEmpty()) linhas << grupo;
    for (int i = 0; i < rs.size(); ++i) {
        const Resposta& r = rs[i];
        if (r.resposta.trimmed().isEmpty()) continue;
        if (r.grupo != grupo) {
            grupo = r.grupo;
            linhas << grupo;
        }
        const QString item = fupaItem(r);
        // An item over 50 characters would push the second column out of line, so it gets a line
        // of its own without padding, and the loop moves on by one answer.
        if (item.size() > 50) {
            if (!item.isEmpty()) linhas << item;
            continue;
        }
        // The last row: the cursor cannot step on.
        if (i + 1 >= rs.size() || rs[i + 1].id == r.id) {
            linhas << fupaLargura(item);
            break;
        }
        // The next answer is looked at but not yet consumed: only the branch that reaches the end
        // of the loop body advances past it. The `continue` branches leave it to be handled as the
        // current answer in the next round.
        const Resposta& prox = rs[i + 1];
        const QString item2 = fupaItem(prox);
        if (prox.grupo != grupo) {
            linhas << fupaLargura(item);
            // The group is updated together with its caption, so the next round finds no change
            // and does not print the name twice.
            grupo = prox.grupo;
            linhas << grupo;
            continue;
        }
        // A long neighbour cannot share the line. The current item is printed unpadded, and the
        // neighbour gets its own line in the next round.
        if (item2.size() > 50) {
            if (!item.isEmpty()) linhas << item;
            continue;
        }
        if (!item.isEmpty() && !item2.isEmpty())
            linhas << fupaLargura(item) + QStringLiteral("  ") + fupaLargura(item2);
        else
            linhas << fupaLargura(item.isEmpty() ? item2 : item);
        // The neighbour has been printed, or found to have no text, on this line, so it is skipped
        // here in addition to the loop's own step.
        ++i;
    }
    return linhas;
}

QString AvisoEmergencias(const QList<Visita>& visitas)
{
    if (visitas.isEmpty()) return {};
    QString aviso = QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias");
    // The count only decides whether a visit is listed and is not printed. A visit to "Ortopedia"
    // adds ",Ort-" and its date; the opening sentence stands as soon as the list has an entry,
    // whatever its count.
    for (const Visita& v : visitas)
        if (v.quantidade > 0) aviso += QStringLiteral(",") + v.especialidade.left(3) + QStringLiteral("-") + v.data.toString(QStringLiteral("dd/MM/yyyy"));
    return aviso;
}

QString TextoResumo(const QStringList& linhas, const QString& aviso)
{
    // The emergency notice is a substitute and not an addition: it is returned only when the
    // answers give no visible text. Lines made of spaces alone count as no text, hence the trimmed
    // test on a string that is itself returned untrimmed, with a line break after each line
    // including the last.
    QString texto;
    for (const QString& l : linhas) texto += l + QStringLiteral("\r\n");
    if (!texto.trimmed().isEmpty()) return texto;
    return aviso.trimmed().isEmpty() ? QString() : aviso;
}

bool GravaToLife(const QString& texto)
{
    // Returns true only when the text was posted or the statement changed exactly one row. No
    // current attendance, or one already invoiced, gives false and changes nothing.
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return false;
    // The invoice batch's lock stands: an invoiced attendance keeps its text.
    db::Field* fatura = cps->fieldByName(QStringLiteral("FATURA"));
    // Null and 0 both mean that the attendance has not been invoiced.
    if (!fatura->isNull() && fatura->asFloat() != 0) return false;
    // An edit or insert in progress must not reach the lower branch, which closes the dataset.
    // Posting here saves the user's other pending changes to the attendance along with the text.
    if (cps->state() == db::State::Edit || cps->state() == db::State::Insert) {
        // Already in edit: the text goes with the attendance's own post.
        cps->fieldByName(QStringLiteral("TOLIFE"))->setValue(texto);
        cps->post();
        return true;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The invoice condition is repeated in the statement because the dataset's copy of FATURA may
    // be out of date: if the attendance was invoiced after it was read, no row matches and nothing
    // is overwritten.
    q.setSql(QStringLiteral("UPDATE CPS1 SET TOLIFE = :TOLIFE WHERE CODIGOCPS = :CODIGOCPS AND COALESCE(FATURA, 0) = 0"));
    q.setParam(QStringLiteral("TOLIFE"), texto);
    q.setParam(QStringLiteral("CODIGOCPS"), cps->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    q.execSQL();
    const bool gravou = q.rowsAffected() == 1;
    // A retaining commit makes the change permanent but keeps the transaction's context, so other
    // datasets open on it can carry on. The transaction is shared, so any other work pending on it
    // is committed too.
    SGBD()->TransFatura->commitRetaining();
    // The statement went past the dataset, so CPS1 is read again to let later readers see the new
    // TOLIFE.
    cps->close();
    cps->open();
    return gravou;
}

QString TextoTriagem(const QVariantMap& obs)
{
    // Two readers are needed because the columns hold different formats: `rtf` takes the visible
    // text out of RTF, while `v` removes HTML tags. The symptom, medication and allergy columns
    // use the first, the others the second.
    const auto v = [&obs](const char* c) { return fichacpsmed::fichaCpsMedTextoPlano(fichaCpsMedTx(obs, c)); };
    const auto rtf = [&obs](const char* c) { return text::plainTextOf(obs.value(QLatin1String(c)).toString()).trimmed(); };
    QStringList l;
    l << QStringLiteral("Sintoma: ") + rtf("CG_SINTOMA") << QStringLiteral("Medicamento em Uso: ") + rtf("CG_MEDICACAOUSO")
      << QStringLiteral("Alergia Medicamentosa: ") + rtf("CG_ALERGIA") << QStringLiteral("Escala de Dor: ") + v("CG_ESCALADEDOR");
    // Captions and keys do not match letter for letter: Fr reads RF, Spo2 reads SP02 with a zero
    // and HGT reads HTG. A key that the map lacks gives blank text and no error, so a respelling
    // here would go unnoticed.
    l << QStringLiteral("Pressão Arterial: ") + v("PA") + QStringLiteral("  Fc(bpm): ") + v("FC1") + QStringLiteral("  Fr(ipm): ") + v("RF") +
             QStringLiteral("  Spo2(%): ") + v("SP02") + QStringLiteral("  HGT(mg/dl): ") + v("HTG");
    l << QStringLiteral("Temp(Cº): ") + v("TEMP") + QStringLiteral("  Peso (Kg): ") + v("PESO") + QStringLiteral("  Altura(cm): ") + v("ALTURA");
    // The habits line is added only when at least one answer is "S", so the text has six lines
    // without habits and seven with them. Other values, blank included, are left out and not
    // printed as a denial.
    QString habitos;
    if (v("CG_HABITOVIDA") == QLatin1String("S")) habitos += QStringLiteral(" Tabagismo:SIM, ");
    if (v("HABITOVIDA3") == QLatin1String("S")) habitos += QStringLiteral(" Drogas ilícitas:SIM, ");
    if (v("HABITOVIDA2") == QLatin1String("S")) habitos += QStringLiteral(" Etilismo:SIM ");
    if (!habitos.isEmpty()) l << habitos;
    return l.join(QStringLiteral("\r\n"));
}

}  // namespace fichaupa

// ---------------------------------------------------------------- front sheets

TFichaUPAFrente::TFichaUPAFrente(bool variante, const QString& nome, QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<Report>()), m_variante(variante)
{
    // Only the layout is made here. The members named in the lambdas are still empty at this point
    // and are read through `this` at layout, so one sheet object can print any number of
    // attendances, provided that QuickRepBeforePrint runs before each.
    setObjectName(QStringLiteral("T") + nome);
    Report& r = *m_relatorio;
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Portrait);
    db::Query* pac = fupaPac();
    db::Query* cps = fupaCps();

    // The first pair shows the end of the physician's attendance, the second the exit.
    if (variante)
        fupaCabecalho(r.addBand(BandType::PageHeader, 29), L, [cps] { return fichaCpsMedCampo(cps, "DATASAIDA", "dd/MM/yyyy"); },
                      [cps] { return fichaCpsMedCampo(cps, "HORASAIDA", "hh:mm"); });
    else
        fupaCabecalho(r.addBand(BandType::PageHeader, 29), L, [cps] { return fichaCpsMedCampo(cps, "DATAHORAMED2", "dd/MM/yyyy"); },
                      [cps] { return fichaCpsMedCampo(cps, "DATAHORAMED2", "hh:mm"); });

    // The box runs from 1 to 34 inside a band of 35, and its seven lines are 4 apart, from y = 3
    // to y = 27. The caption "Paciente" is placed at y = 0 so that it sits across the box's top
    // edge.
    Band& id = r.addBand(BandType::Title, 35);
    id.addShape(0, 1, L, 33, ShapeType::Rectangle);
    id.addLabel(2, 0, 20, 3, QStringLiteral(" Paciente "), fupaNegrito);
    fupaPar(id, 2, 3, 12, 98, QStringLiteral("Nome:"), [this] { return w_Paciente; });
    fupaPar(id, 112, 3, 25, 40, QStringLiteral("Especialidade:"), [this] { return w_Especialidade; }, fupaNegrito);
    id.addExpression(L - 20, 3, 18, 4, [cps] { return fichaCpsMedCampo(cps, "CODIGOPAC"); }).setFont(fupaNegrito).align = Align::Right;
    // The holder's name at full length; the telephones close up to the right.
    fupaPar(id, 2, 7, 22, 68, QStringLiteral("Responsável:"), [pac] { return fichaCpsMedCampo(pac, "SEGURADO"); });
    fupaPar(id, 94, 7, 16, 28, QStringLiteral("Telefone:"), [pac] { return fichaCpsMedCampo(pac, "TELEFONE"); });
    // Widths written as L minus a number make the last pair of a line end 2 short of the box's
    // edge. With L = 190 this value is 34 wide and ends at 140 + 14 + 34 = 188, so moving the
    // caption means changing the number too.
    fupaPar(id, 140, 7, 14, L - 156, QStringLiteral("Celular:"), [pac] { return fichaCpsMedCampo(pac, "CELULAR"); });
    fupaPar(id, 2, 11, 17, 125, QStringLiteral("Endereço:"), [this] { return w_Endereco; });
    fupaPar(id, 146, 11, 9, L - 157, QStringLiteral("CEP:"), [pac] { return fichaCpsMedCampo(pac, "CEP"); });
    fupaPar(id, 2, 15, 15, 45, QStringLiteral("Natural:"), [pac] { return fichaCpsMedCampo(pac, "NATURALIDADE"); });
    fupaPar(id, 64, 15, 10, 22, QStringLiteral("Nasc:"), [pac] { return fichaCpsMedCampo(pac, "NASC", "dd/MM/yyyy"); });
    fupaPar(id, 98, 15, 12, 12, QStringLiteral("Idade:"), [this] { return w_Idade; });
    // The mother's name on a line of its own at the foot of the box: beside the age it had no room.
    fupaPar(id, 2, 27, 9, L - 13, QStringLiteral("Mãe:"), [pac] { return fichaCpsMedCampo(pac, "MAE"); });
    fupaPar(id, 2, 19, 28, 30, QStringLiteral("Doc. Identidade:"), [pac] { return fichaCpsMedCampo(pac, "IDENTIDADE"); });
    fupaPar(id, 62, 19, 17, 38, QStringLiteral("Trabalho:"), [pac] { return fichaCpsMedCampo(pac, "TRABALHO"); });
    fupaPar(id, 118, 19, 16, L - 136, QStringLiteral("Mat/CNS:"), [this] { return w_Matricula; });
    fupaPar(id, 2, 23, 38, 24, QStringLiteral("Validade da Carteira:"), [cps] { return fichaCpsMedCampo(cps, "A_VALIDADE", "dd/MM/yyyy"); });
    fupaPar(id, 66, 23, 10, 40, QStringLiteral("Guia:"), [cps] { return fichaCpsMedCampo(cps, "A_GUIA"); });
    fupaPar(id, 118, 23, 22, L - 142, QStringLiteral("Autorização:"), [cps] { return fichaCpsMedCampo(cps, "AUTORIZA"); });

    // Returns a lambda for one column, which looks the text up at layout and so sees what the
    // latest QuickRepBeforePrint stored. The column must be among the rich texts requested there,
    // or the section prints empty. The name is kept as a bare pointer, so it has to be a literal.
    const auto html = [this](const char* coluna) { return [this, coluna] { return m_textos.value(QLatin1String(coluna)); }; };
    Band* b = nullptr;
    // The two variants order their sections differently: the first has the complaint above the
    // risk classification, the second the reverse. Either way `b` ends on the last band made, and
    // the sections common to both continue from it.
    if (!variante) {
        Band& queixa = r.addBand(BandType::Detail, 12);
        queixa.autoStretch = true;
        queixa.addLabel(0, 1, L, 5, QStringLiteral("QUEIXAS DO PACIENTE"), fupaFonteSecao);
        queixa.addRichText(0, 6, L, 5, html("ATENDIMENTO"));
        // The triage text keeps its box: the summary's columns line up in it.
        Band& classe = queixa.addChild(52);
        classe.addLabel(0, 1, 52, 5, QStringLiteral("CLASSIFICAÇÃO DE RISCO"), fupaFonteSecao);
        classe.addExpression(54, 1, 40, 5, [this] { return w_Classe; }).font = Font(QStringLiteral("Arial"), 9, true);
        const Font pequena(QStringLiteral("Arial"), 7);
        classe.addExpression(90, 1.5, 46, 4, [this] {
            // DATAHORAMED1 is selected only for the first pair, the one that has this item. When
            // it is null the date converts to empty text and the caption stands alone.
            return QStringLiteral("Inicio Atendimento: ") + m_cps.value(QStringLiteral("DATAHORAMED1")).toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
        }).font = pequena;
        classe.addExpression(136, 1.5, L - 136, 4, [this] { return QStringLiteral("Inicio Classificação ") + m_inicioClassificacao; }).font = pequena;
        classe.addShape(0, 6, L, 45, ShapeType::Rectangle);
        // The summary needs a fixed-width font, as its columns are aligned with spaces. At 7
        // points a Courier New character is about 1.5 mm wide, so a full line of 102 characters
        // takes some 151 mm of the box.
        classe.addMemo(1, 7, L - 2, 43, [this] { return toLife; }).font = Font(QStringLiteral("Courier New"), 7);
        b = &classe;
    } else {
        Band& classe = r.addBand(BandType::Detail, 16);
        // Unlike the first pair's fixed box, this band grows with the triage text. The line of
        // vital signs relies on the extra columns that QuickRepBeforePrint selects for this
        // variant.
        classe.autoStretch = true;
        classe.addLabel(0, 1, 52, 5, QStringLiteral("CLASSIFICAÇÃO DE RISCO"), fupaFonteSecao);
        classe.addExpression(54, 1, 40, 5, [this] { return w_Classe; }).font = Font(QStringLiteral("Arial"), 9, true);
        classe.addExpression(0, 6, L, 4, [this] { return fichacpsmed::fichaCpsMedSinaisVitais(m_cps); }).font = fupaNormal;
        classe.addMemo(0, 11, L, 4, [this] { return toLife; }).font = Font(QStringLiteral("Courier New"), 7);
        b = fupaSecao(&classe, L, QStringLiteral("QUEIXAS DO PACIENTE"), html("ATENDIMENTO"));
    }
    b = fupaSecao(b, L, QStringLiteral("EXAME FÍSICO/EXAME COMPLEMENTAR"), html("EXAME"));
    // The evolution takes room only when it was written.
    b = fupaSecao(b, L, QStringLiteral("EVOLUÇÃO MÉDICA"), html("RESULTADO"), [this] { return !m_textos.value(QStringLiteral("RESULTADO")).isEmpty(); });
    // The requests hang on the evolution section even when that one is hidden, because a hidden
    // section keeps its place in the chain with height 0.
    Band& exames = b->addChild(8);
    exames.autoStretch = true;
    exames.addMemo(0, 1, L, 6, [this] { return qrmExCompl; }).font = fupaNormal;

    Band& ass = r.addBand(BandType::Summary, 34);
    // The signature's texts and picture are settled just before this band prints. The lambda uses
    // m_assinatura and m_conselho, which are assigned only further down; that works because it
    // does not run during construction.
    ass.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    m_assinatura = &ass.addImage(10, 2, 60, 18, QImage());
    ass.addShape(0, 22, 85, 0.3, ShapeType::HorizontalLine);
    ass.addExpression(0, 23, 85, 4, [this] { return w_Medico; }).setFont(fupaNormal).align = Align::Center;
    m_conselho = &ass.addExpression(0, 27, 85, 4, [this] { return w_Cremeb; });
    m_conselho->font = fupaNormal;
    m_conselho->align = Align::Center;
    ass.addShape(L - 85, 22, 85, 0.3, ShapeType::HorizontalLine);
    ass.addExpression(L - 85, 23, 85, 4, [this] { return QRLabel33; }).setFont(fupaNormal).align = Align::Center;
    fupaRodape(r, L, nome, [this] { return w_Atendente; });
}

TFichaUPAFrente::~TFichaUPAFrente() = default;

// Loads what the lambdas print for the current attendance. The order matters: the attendance's row
// comes first, then the patient is positioned, and only then are the values derived from both. The
// summary comes late, as it may replace the triage text set just above it.
void TFichaUPAFrente::QuickRepBeforePrint()
{
    db::Query* cps = fupaCps();
    QString colunas = QStringLiteral("codigocps, atendimento, ESPECIALIDADE, TOLIFE, antecedente, exame, tratamento, diagnostico, resultado, medresp");
    // Each variant adds the columns that only its own layout uses: vital signs for the second,
    // insurer and start of attendance for the first. A new item that reads m_cps needs its column
    // in this list.
    colunas += m_variante ? QStringLiteral(", ta2, pa, fc, fr, spo2, peso, hgt") : QStringLiteral(", convenio, DATAHORAMED1");
    fichacpsmed::fichaCpsMedLeAtendimento(colunas, m_cps, m_textos,
                                          {QStringLiteral("ATENDIMENTO"), QStringLiteral("EXAME"), QStringLiteral("RESULTADO")});
    // The address, age and registration number below read the shared patient dataset, so it has to
    // stand on this attendance's patient first.
    Dados()->FixaPaciente(fichaCpsMedCampo(cps, "CODIGOPAC"));
    db::Query* pac = fupaPac();
    if (m_variante) {
        w_Paciente = fichaCpsMedCampo(cps, "A_NOME");
    } else {
        // The first pair heads with APELIDO, which the back sheet captions "Nome Social", and uses
        // A_NOME when there is none. The second pair prints A_NOME only.
        const QString apelido = fichaCpsMedCampo(cps, "APELIDO");
        w_Paciente = apelido.isEmpty() ? fichaCpsMedCampo(cps, "A_NOME") : apelido;
    }
    w_Classe = FichaCPSMedCorClasse(fichaCpsMedCampo(cps, "GRAVIDADE"));
    w_Especialidade = fupaEspecialidade(fichaCpsMedTx(m_cps, "ESPECIALIDADE"));
    fupaLocalizaConvenio(cps->fieldByName(QStringLiteral("CONVENIO"))->value());
    w_Endereco = fichacpsmed::fichaCpsMedEndereco(pac);
    w_Idade = fichacpsmed::fichaCpsMedIdade(pac, cps);
    w_Matricula = fichacpsmed::fichaCpsMedMatricula(cps, pac);
    qrmExCompl = fichacpsmed::fichaCpsMedExamesInternos().join(u'\n');
    db::Query* obs = DadosAtendimento()->CPSOBS;
    if (!obs->active()) obs->open();
    m_inicioClassificacao = fichaCpsMedCampo(obs, "DATAUSER1", "dd/MM/yyyy hh:mm");
    // This is the text already stored in the attendance. It is what prints when the summary is
    // switched off or turns out empty.
    toLife = fichacpsmed::fichaCpsMedTextoPlano(fichaCpsMedTx(m_cps, "TOLIFE"));
    // Either switch turns the summary on, and the first also forces question group 1 inside
    // resumoClassificacao. The second pair does not build one.
    if (!m_variante && (ChaveInstalacao(QStringLiteral("ResumoClassificacaoGrupo1FichaUPA")) || ChaveInstalacao(QStringLiteral("ResumoClassificacaoFichaUPA"))))
        resumoClassificacao();
    // The footer names the user who registered the attendance.
    w_Atendente = fupaAtendente();
}

// Builds the triage text from the recorded answers, stores it in the attendance and puts it on the
// sheet. Both queries sit in blocks of their own, so they are gone before GravaToLife commits on
// the same transaction.
void TFichaUPAFrente::resumoClassificacao()
{
    const QVariant codigo = fupaCps()->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    QList<fichaupa::Visita> visitas;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Gives up to three combinations of specialty and day within the last 30 days, leaving out
        // the attendance being printed. Grouping means that each row counts at least one
        // attendance, and the inner join drops attendances whose specialty is not registered.
        q.setSql(QStringList{QStringLiteral("select FIRST 3 especialidade.NOME, CPS1.a_datafat, count(CPS1.codigocps) from cps1"),
                             QStringLiteral("INNER JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP=CPS1.ESPECIALIDADE)"),
                             QStringLiteral("where CPS1.codigopac = :PACIENTE and CPS1.codigocps <> :CPS"),
                             QStringLiteral("and (CPS1.codigopla=2) and (CPS1.a_datafat>=(current_date-30))"),
                             QStringLiteral("group by especialidade.NOME, CPS1.a_datafat")});
        q.setParam(QStringLiteral("PACIENTE"), fupaCps()->fieldByName(QStringLiteral("CODIGOPAC"))->value());
        q.setParam(QStringLiteral("CPS"), codigo);
        q.open();
        for (; !q.eof(); q.next())
            visitas << fichaupa::Visita{q.field(0)->asString().trimmed(), q.field(1)->asDateTime().date(), q.field(2)->asInteger()};
    }
    // The group comes from the first source that applies: the switch gives "1", otherwise the
    // installation's protocol parameter is used, and a blank parameter gives "2". It is converted
    // with toInt() below, so a parameter that is not a number is sent as 0.
    const QString grupo = ChaveInstalacao(QStringLiteral("ResumoClassificacaoGrupo1FichaUPA"))
                              ? QStringLiteral("1")
                              : [] {
                                    const QString p = LeParametro(QStringLiteral("CodigoProtocoloClassifRisco")).trimmed();
                                    return p.isEmpty() ? QStringLiteral("2") : p;
                                }();
    QList<fichaupa::Resposta> respostas;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The fields are read by position, so this column order must match the order of the
        // Resposta members filled below. Null answers are dropped here; blank ones pass and are
        // left to ResumoClassificacao.
        q.setSql(QStringLiteral("SELECT p.PERGUNTA_TIPO, p.PRONTUARIO_ID, p.DESCR_GRUPO, p.PERGUNTA, p.RESPOSTA "
                                "FROM CLASSIFICACAO_RISCO_IMPRESSO(:IN_GRUPO, :CPS) p WHERE p.RESPOSTA IS NOT NULL"));
        q.setParam(QStringLiteral("IN_GRUPO"), grupo.toInt());
        q.setParam(QStringLiteral("CPS"), codigo);
        q.open();
        for (; !q.eof(); q.next())
            respostas << fichaupa::Resposta{q.field(0)->asString().trimmed(), q.field(1)->asString(), q.field(2)->asString().trimmed(),
                                            q.field(3)->asString().trimmed(), q.field(4)->asString()};
    }
    const QString texto = fichaupa::TextoResumo(fichaupa::ResumoClassificacao(respostas), fichaupa::AvisoEmergencias(visitas));
    // With neither answers nor recent visits, nothing is saved and the sheet keeps the text that
    // was stored before.
    if (texto.isEmpty()) return;
    fichaupa::GravaToLife(texto);
    // The sheet prints the summary even where the invoice batch keeps it from the attendance.
    toLife = texto;
}

void TFichaUPAFrente::QRBand1BeforePrint()
{
    // The right-hand signature is captioned by an installation parameter, with "Diretor Médico" as
    // the fallback when it is blank.
    const QString rodape = LeParametro(QStringLiteral("TextoRodapeFCPSM2")).trimmed();
    QRLabel33 = rodape.isEmpty() ? QStringLiteral("Diretor Médico") : rodape;
    // The second pair is signed by hand in any case; the first only under the switch. Otherwise
    // the physician comes from the MEDRESP column of the row read in QuickRepBeforePrint.
    const FupaAssinatura a = fupaBloco(m_variante || ChaveInstalacao(QStringLiteral("AssinaturaManualFichaUPA")), m_cps, m_conselho, m_assinatura);
    w_Medico = a.nome;
    w_Cremeb = a.conselho;
    Assinatura = a.imagem;
    // The step below needs the CONVENIO column, which is selected for the first pair only.
    if (m_variante) return;
    // A sheet of an insurer served by another company of the installation heads with it.
    fupaLocalizaConvenio(m_cps.value(QStringLiteral("CONVENIO")));
    const QString empresa = fichaCpsMedCampo(DadosConvenios()->Convenio, "EMPRESA");
    // An insurer without EMPRESA leaves the company dataset where it stands. Otherwise the shared
    // dataset itself is moved, and the company header reads whatever row is current in it.
    if (!empresa.isEmpty()) DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {empresa.toInt()});
}

report::Document TFichaUPAFrente::Documento()
{
    // The members have to be filled before layout(), since that is when the lambdas read them.
    // `fichaupa::Par` does not come through here and makes the same call itself.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}

// ---------------------------------------------------------------- back sheets

TFichaUPAVerso::TFichaUPAVerso(bool variante, const QString& nome, QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<Report>()), m_variante(variante)
{
    setObjectName(QStringLiteral("T") + nome);
    Report& r = *m_relatorio;
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Portrait);
    db::Query* pac = fupaPac();
    db::Query* cps = fupaCps();

    // The patient box is a page header here, while the front sheet has it in a title band below
    // the company's header. This sheet prints no company header.
    Band& id = r.addBand(BandType::PageHeader, 24);
    id.addShape(0, 1, L, 22, ShapeType::Rectangle);
    id.addLabel(2, 0, 20, 3, QStringLiteral(" Paciente "), fupaNegrito);
    // Both names are read from the patient's record and shown side by side, so no choice between
    // them is made as on the front sheet.
    fupaPar(id, 2, 3, 12, 80, QStringLiteral("Nome:"), [pac] { return fichaCpsMedCampo(pac, "A_NOME"); });
    fupaPar(id, 96, 3, 22, 60, QStringLiteral("Nome Social:"), [pac] { return fichaCpsMedCampo(pac, "APELIDO"); });
    id.addExpression(L - 20, 3, 18, 4, [pac] { return fichaCpsMedCampo(pac, "CODIGOPAC"); }).setFont(fupaNegrito).align = Align::Right;
    fupaPar(id, 2, 7, 12, 14, QStringLiteral("Idade:"), [this] { return w_Idade; });
    // The holder's name to the box's edge; the telephones below, beside the old record number.
    fupaPar(id, 30, 7, 22, L - 54, QStringLiteral("Responsável:"), [pac] { return fichaCpsMedCampo(pac, "SEGURADO"); });
    fupaPar(id, 104, 19, 16, 30, QStringLiteral("Telefone:"), [pac] { return fichaCpsMedCampo(pac, "TELEFONE"); });
    fupaPar(id, 152, 19, 14, L - 168, QStringLiteral("Celular:"), [pac] { return fichaCpsMedCampo(pac, "CELULAR"); });
    fupaPar(id, 2, 11, 9, 22, QStringLiteral("CEP:"), [pac] { return fichaCpsMedCampo(pac, "CEP"); });
    fupaPar(id, 36, 11, 17, L - 55, QStringLiteral("Endereço:"), [this] { return w_Endereco; });
    fupaPar(id, 2, 15, 15, 40, QStringLiteral("Natural:"), [pac] { return fichaCpsMedCampo(pac, "NATURALIDADE"); });
    fupaPar(id, 60, 15, 10, 22, QStringLiteral("Nasc:"), [pac] { return fichaCpsMedCampo(pac, "NASC", "dd/MM/yyyy"); });
    fupaPar(id, 96, 15, 9, 70, QStringLiteral("Mãe:"), [pac] { return fichaCpsMedCampo(pac, "MAE"); });
    fupaPar(id, 176, 15, 10, L - 188, QStringLiteral("Sexo:"), [pac] { return fichaCpsMedCampo(pac, "SEXO"); });
    // The old record number, only where there is one.
    id.addExpression(2, 19, 100, 4, [pac] {
        const QString p = fichaCpsMedCampo(pac, "PRONTUARIO");
        return p.isEmpty() ? QString() : QStringLiteral("Prontuário Antigo: ") + p;
    }).font = fupaNegrito;

    const auto html = [this](const char* coluna) { return [this, coluna] { return m_textos.value(QLatin1String(coluna)); }; };
    // Treatment, diagnosis and requested exams are chained bands that stretch, so a long text
    // pushes the following ones down and does not print over them.
    Band& trat = r.addBand(BandType::Detail, 12);
    trat.autoStretch = true;
    trat.addLabel(0, 1, L, 5, variante ? QStringLiteral("TRATAMENTO/OBSERVAÇÃO") : QStringLiteral("TRATAMENTO"), fupaFonteSecao);
    trat.addRichText(0, 6, L, 5, html("TRATAMENTO"));
    Band& diag = trat.addChild(17);
    diag.autoStretch = true;
    diag.addLabel(0, 1, 80, 5, QStringLiteral("CONCLUSÃO DIAGNÓSTICA"), fupaFonteSecao);
    diag.addExpression(0, 6, 80, 4, [cps] { return QStringLiteral("CID-10: ") + fichaCpsMedCampo(cps, "A_CID"); }).font = fupaNegrito;
    diag.addRichText(0, 11, L, 5, html("DIAGNOSTICO"));
    Band& ex = diag.addChild(12);
    ex.autoStretch = true;
    ex.addLabel(0, 1, L, 5, QStringLiteral("EXAMES SOLICITADOS"), fupaFonteSecao);
    ex.addMemo(0, 6, L, 5, [this] { return exames.join(u'\n'); }).font = fupaNormal;

    // The height has to hold the areas plus the signature block, which ends 25 below the last
    // area. Three areas end at y = 1 + 3 × 28 = 85, so the block ends at 110 of 112; two areas end
    // at 57, so it ends at 82 of 96.
    Band& resumo = r.addBand(BandType::Summary, variante ? 112 : 96);
    resumo.beforePrint = [this](Band&) {
        SummaryBand1BeforePrint();
        return true;
    };
    double y = 1;
    const QStringList areas = variante ? QStringList{QStringLiteral("EVOLUÇÃO DE ENFERMAGEM"), QStringLiteral("ANOTAÇÃO DE ENFERMAGEM"),
                                                     QStringLiteral("EVOLUÇÃO SERVIÇO SOCIAL")}
                                       : QStringList{QStringLiteral("ANOTAÇÃO DE ENFERMAGEM"), QStringLiteral("EVOLUÇÃO DE ENFERMAGEM")};
    // An area takes 28: a title of 5, a box of 22 to write in by hand, and 1 of space before the
    // next.
    for (const QString& a : areas) {
        resumo.addLabel(0, y, L, 5, a, fupaFonteSecao);
        resumo.addShape(0, y + 5, L, 22, ShapeType::Rectangle);
        y += 28;
    }
    double x = 0;
    if (variante) {
        resumo.addLabel(0, y, 20, 4, QStringLiteral("Conclusão:"), fupaNegrito);
        x = 22;
    }
    // The boxes are 31 apart and are ticked by hand. In the first pair they stand at 0, 31, 62 and
    // 93, which leaves x at 124 for the optional fifth; in the second the caption shifts them to
    // start at 22.
    for (const char* caixa : {"Transferência", "Óbito", "Alta", "Evasão"}) {
        resumo.addShape(x, y, 4, 4, ShapeType::Rectangle);
        resumo.addLabel(x + 5, y, 25, 4, QString::fromUtf8(caixa), fupaNormal);
        x += 31;
    }
    // Box and label are kept together in m_acrm so that QuickRepBeforePrint can show or hide them
    // as one. In the second pair the list stays empty and that loop does nothing.
    if (!variante) {
        // Shown only under the installation's switch.
        m_acrm << &resumo.addShape(x, y, 4, 4, ShapeType::Rectangle) << &resumo.addLabel(x + 5, y, 20, 4, QStringLiteral("ACRM"), fupaNormal);
    }
    resumo.addLabel(0, y + 6, 50, 4, QStringLiteral("Data:___/ ___/ ____"), fupaNormal);
    resumo.addLabel(52, y + 6, 30, 4, QStringLiteral("Hora:"), fupaNormal);
    m_assinatura = &resumo.addImage(L - 80, y + 1, 60, 14, QImage());
    resumo.addShape(L - 90, y + 16, 90, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(L - 90, y + 17, 90, 4, [this] { return w_Medico; }).setFont(fupaNormal).align = Align::Center;
    m_conselho = &resumo.addExpression(L - 90, y + 21, 90, 4, [this] { return w_Cremeb; });
    m_conselho->font = fupaNormal;
    m_conselho->align = Align::Center;
    // The back sheet names the logged-in user in its footer, whereas the front names the one who
    // registered the attendance.
    fupaRodape(r, L, nome, [] { return fupaUsuario(); });
}

TFichaUPAVerso::~TFichaUPAVerso() = default;

// Loads the back sheet's values. The attendance is refreshed before anything is read from it, and
// the patient is positioned before address and age are worked out.
void TFichaUPAVerso::QuickRepBeforePrint()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // The first pair reads the attendance again: its front may have just written it.
    if (!m_variante && cps->state() == db::State::Browse) {
        cps->close();
        cps->open();
    }
    // CODIGOCPS is in the list because the exam searches below take their key from this row, and
    // MEDRESP because the signature block looks up the physician by it.
    fichacpsmed::fichaCpsMedLeAtendimento(QStringLiteral("codigocps, atendimento, antecedente, exame, tratamento, diagnostico, resultado, medresp"),
                                          m_cps, m_textos, {QStringLiteral("TRATAMENTO"), QStringLiteral("DIAGNOSTICO")});
    Dados()->FixaPaciente(fichaCpsMedCampo(cps, "CODIGOPAC"));
    w_Endereco = fichacpsmed::fichaCpsMedEndereco(fupaPac());
    w_Idade = fichacpsmed::fichaCpsMedIdade(fupaPac(), cps);
    // The sheet object is reused, so without this the exams of earlier prints would stay in the
    // list.
    exames.clear();
    const QVariantMap chave{{QStringLiteral("CODIGOCPS"), m_cps.value(QStringLiteral("CODIGOCPS"))}};
    // The exams come from two places: first the CPS6 requests in their sequence, then the NOTAMED3
    // items by CODIGOAMB. Nothing removes repeats, so an exam present in both is listed twice. The
    // inner join leaves out CPS6 rows whose service is not registered, and each search stops at
    // 1000 rows.
    for (const QVariantMap& l : fichacpsmed::fichaCpsMedLinhas(
             SGBD()->Fatura, SGBD()->TransFatura,
             QStringLiteral("SELECT Cps6.PROCEDIMENTO FROM CPS6 Cps6 INNER JOIN SERVICOS Servicos ON (Cps6.CODIGOSERV = Servicos.CODIGOSERV) "
                            "WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY CPS6.SEQUENCIA ASC"),
             chave, 1000))
        exames << fichaCpsMedTx(l, "PROCEDIMENTO");
    for (const QVariantMap& l : fichacpsmed::fichaCpsMedLinhas(
             SGBD()->Fatura, SGBD()->TransFatura,
             QStringLiteral("SELECT SERVICOS.A_NOME FROM NOTAMED3 LEFT JOIN SERVICOS ON (SERVICOS.CODIGOSERV = NOTAMED3.CODIGOSERV) "
                            "WHERE NOTAMED3.CODIGOCPS = :CODIGOCPS ORDER BY NOTAMED3.CODIGOAMB ASC"),
             chave, 1000))
        exames << fichaCpsMedTx(l, "A_NOME");
    // The switch is read on each print, so a change to it takes effect without building the sheet
    // again.
    const bool acrm = !m_variante && ChaveInstalacao(QStringLiteral("ExibeACRMFichaUPA"));
    for (report::Item* i : m_acrm) i->visible = acrm;
}

void TFichaUPAVerso::SummaryBand1BeforePrint()
{
    // Here the installation's switch alone decides on a hand-signed block, for both variants; on
    // the front sheet the second variant is signed by hand regardless.
    const FupaAssinatura a = fupaBloco(ChaveInstalacao(QStringLiteral("AssinaturaManualFichaUPA")), m_cps, m_conselho, m_assinatura);
    w_Medico = a.nome;
    w_Cremeb = a.conselho;
    Assinatura = a.imagem;
}

report::Document TFichaUPAVerso::Documento()
{
    QuickRepBeforePrint();
    return m_relatorio->layout();
}

// ---------------------------------------------------------------- the pair

namespace fichaupa {

report::Document Par(QObject* dono, bool primeiroPar)
{
    // The casts are there for the language: the two branches have different classes, and the
    // conditional operator needs one side converted to the common base before it can give a single
    // pointer type.
    TFichaUPAFrente* frente = primeiroPar ? static_cast<TFichaUPAFrente*>(ui::dialogoProprio<TFicha_CPSMed_UPA>(dono))
                                          : ui::dialogoProprio<TFicha_CPSMed_UPAa>(dono);
    TFichaUPAVerso* verso = primeiroPar ? static_cast<TFichaUPAVerso*>(ui::dialogoProprio<TFicha_CPSMed_UPA2>(dono))
                                        : ui::dialogoProprio<TFicha_CPSMed_UPA2a>(dono);
    report::Composite relatorios;
    relatorios.title = QStringLiteral("Ficha de Atendimento");
    // The front goes first because it may save a new triage summary in the attendance, which the
    // first pair's back then reads again. Both sheets must be filled before the joint layout, as
    // adding them to the composite does not go through their Documento().
    frente->QuickRepBeforePrint();
    verso->QuickRepBeforePrint();
    relatorios.add(frente->QuickRep());
    relatorios.add(verso->QuickRep());
    report::Document doc = relatorios.layout();
    // Marks the finished document for two-sided printing, so that front and back can share a sheet
    // of paper.
    doc.duplex = true;
    return doc;
}

}  // namespace fichaupa

// ---------------------------------------------------------------- the window's sheet

namespace fichaupa {

QString TextoCodigo(const char* coluna, const QString& codigo)
{
    // The position in each list is the code itself, so entries must not be sorted or inserted in
    // the middle. The coded rows drawn by TFicha_ZJT_UPA_V11 give the same numbers the same
    // meanings, with slightly different wording in places, and have to be kept in step. The table
    // is built once, on the first call.
    static const QHash<QString, QStringList> textos{
        {QStringLiteral("BEG"), {QStringLiteral("BEG"), QStringLiteral("REG")}},
        {QStringLiteral("EUPNEICO"), {QStringLiteral("EUPNEICO"), QStringLiteral("DISPNEICO")}},
        {QStringLiteral("CORADO"), {QStringLiteral("CORADO"), QStringLiteral("DESCORADO")}},
        {QStringLiteral("HIDRATADO"), {QStringLiteral("HIDRATADO"), QStringLiteral("DESIDRATADO")}},
        {QStringLiteral("ALTERACAO"), {QStringLiteral("COM ALTERAÇÃO"), QStringLiteral("SEM ALTERAÇÃO")}},
        {QStringLiteral("ALERGIA"), {QStringLiteral("NÃO"), QStringLiteral("SIM")}},
        {QStringLiteral("CONDUTA"), {QStringLiteral("Plano Diagnóstico"), QStringLiteral("Observação"), QStringLiteral("Sala Vermelha"), QStringLiteral("Alta")}},
        {QStringLiteral("DESTINOALTA"),
         {QStringLiteral("Domicílio"), QStringLiteral("Transferência"), QStringLiteral("Óbito"), QStringLiteral("Internamento"), QStringLiteral("por evasão")}},
    };
    const QStringList lista = textos.value(QLatin1String(coluna));
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    // Codes count from 1: "3" for CONDUTA gives entry 2, "Sala Vermelha". An unknown column yields
    // an empty list, so it gives empty text like a blank, non-numeric or out-of-range code does.
    return ok && n >= 1 && n <= lista.size() ? lista[n - 1] : QString();
}

}  // namespace fichaupa

namespace {

// One coded row of the emergency-unit sheet: a box per option, an "X" in the
// box whose code the column holds (a code outside the list marks nothing).
struct FupaOpcao {
    const char* codigo;
    const char* texto;
};

// A rough width from the number of characters, with no font measuring: "BEG" gets 2 × 3 + 3 = 9.
// Longer texts get more slack, which keeps the next box clear of the label.
double fupaLarguraTexto(const QString& t) { return 2.0 * t.size() + 3; }

double fupaMarcas(Band& b, double x, double y, std::function<QString()> valor, std::initializer_list<FupaOpcao> opcoes)
{
    // Each option advances x by 4.5 for the box, the text's width and 2 of space. "BEG" and "REG"
    // from x = 0 take 15.5 each, so 31 is returned, and the caller can put more on the same line
    // from there.
    for (const FupaOpcao& o : opcoes) {
        const QString codigo = QString::fromLatin1(o.codigo);
        b.addShape(x, y + 0.2, 3.5, 3.5, ShapeType::Rectangle);
        // Each lambda keeps its own copy of the code and of the reading function, as both are
        // needed at layout after the loop and the option list are gone. The match is exact.
        b.addExpression(x, y, 3.5, 4, [valor, codigo] { return valor() == codigo ? QStringLiteral("X") : QString(); }).setFont(fupaNegrito).align =
            Align::Center;
        const QString t = QString::fromUtf8(o.texto);
        b.addLabel(x + 4.5, y, fupaLarguraTexto(t), 4, t, fupaNormal);
        x += 4.5 + fupaLarguraTexto(t) + 2;
    }
    return x;
}

// A caption over its value inside a cell of the registration grid.
void fupaCelula(Band& b, double x, double y, double w, const QString& rotulo, std::function<QString()> valor)
{
    // Cells are 8 high and callers step y by 8, so neighbouring rows share a border line. The
    // caption takes the top 3.5 and the value starts at 3.8.
    b.addShape(x, y, w, 8, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.3, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 6, true));
    b.addExpression(x + 1, y + 3.8, w - 2, 4, std::move(valor)).font = fupaNormal;
}

}  // namespace

TFicha_ZJT_UPA_V11::TFicha_ZJT_UPA_V11(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    setObjectName(QStringLiteral("TFicha_ZJT_UPA_V11"));
    Report& r = *m_relatorio;
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Portrait);
    // This comes after fichaCpsMedPagina, which sets the title shared by the other sheets and
    // would otherwise overwrite this one.
    r.title = QStringLiteral("Ficha UPA");
    db::Query* cps = fupaCps();
    db::Query* pac = fupaPac();
    db::Query* emp = DadosEmpresa()->Empresas;
    // `campo` reads the dataset at the moment it is called, so it belongs inside lambdas that run
    // at layout. `valor` and `doPac` give back a function that reads later and can be passed
    // straight to an item.
    const auto campo = [cps](const char* c) { return fichaCpsMedCampo(cps, c); };
    const auto valor = [cps](const char* c) { return std::function<QString()>([cps, c] { return fichaCpsMedCampo(cps, c); }); };
    const auto doPac = [pac](const char* c) { return std::function<QString()>([pac, c] { return fichaCpsMedCampo(pac, c); }); };

    Band& cab = r.addBand(BandType::PageHeader, 34);
    cab.addDbImage(0, 0, 16, 14, QStringLiteral("LOGO"), emp);
    cab.addExpression(18, 0, L - 38, 6, [emp] { return fichaCpsMedCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addExpression(18, 6, L - 38, 4, [emp] {
        return fichaCpsMedCampo(emp, "ENDERECO") + QStringLiteral(" - ") + fichaCpsMedCampo(emp, "CIDADE") + QStringLiteral("   ") +
               fichaCpsMedCampo(emp, "TELEFONE");
    }).font = fupaNormal;
    // The installation's second header picture (its logo), at the right.
    m_logoAdicional = &cab.addDbImage(L - 18, 0, 16, 14, QStringLiteral("LOGO"), emp);
    cab.addLabel(0, 15, L, 7, QStringLiteral("FICHA PRONTO ATENDIMENTO"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    // The service boxes: the age group is marked, the others are ticked by hand.
    double x = 8;
    for (const char* caixa : {"ADULTO", "PEDIATRIA", "ORTO", "CLINICO", "ODONTO"}) {
        const QString t = QString::fromLatin1(caixa);
        cab.addShape(x, 23.2, 3.5, 3.5, ShapeType::Rectangle);
        if (t == QLatin1String("ADULTO") || t == QLatin1String("PEDIATRIA"))
            cab.addExpression(x, 23, 3.5, 4, [this, t] {
                if (m_anos < 0) return QString();
                // Marks one box of the two by comparing two conditions: at 12 "under 13" is true
                // and matches PEDIATRIA, at 13 it is false and matches ADULTO.
                return (m_anos < 13) == (t == QLatin1String("PEDIATRIA")) ? QStringLiteral("X") : QString();
            }).setFont(fupaNegrito).align = Align::Center;
        cab.addLabel(x + 4.5, 23, 22, 4, t, fupaNegrito);
        x += 36;
    }
    fupaCelula(cab, 0, 27.5, 60, QStringLiteral("Número do Atendimento"), valor("CODIGOCPS"));
    fupaCelula(cab, 60, 27.5, 60, QStringLiteral("Data do Atendimento"), [cps] { return fichaCpsMedCampo(cps, "A_DATAFAT", "dd/MM/yyyy"); });
    fupaCelula(cab, 120, 27.5, L - 120, QStringLiteral("Hora do Atendimento"), [cps] { return fichaCpsMedCampo(cps, "A_HORA", "hh:mm"); });
    // The cells drawn from 27.5 are 8 high and end at 35.5, beyond the 34 the band was created
    // with, so the height is raised to hold them.
    cab.height = 36;

    Band& id = r.addBand(BandType::Title, 47);
    id.addLabel(0, 0.5, L, 5, QStringLiteral("DADOS CADASTRAIS"), fupaFonteSecao);
    // Five rows of cells start here and step by 8, ending at 45.5 within the band's 47. A further
    // row would need a taller band.
    double y = 5.5;
    fupaCelula(id, 0, y, 120, QStringLiteral("Nome do Paciente"), valor("A_NOME"));
    fupaCelula(id, 120, y, 30, QStringLiteral("Registro"), valor("CODIGOPAC"));
    fupaCelula(id, 150, y, L - 150, QStringLiteral("Data de Nascimento"), [cps] { return fichaCpsMedCampo(cps, "NASC", "dd/MM/yyyy"); });
    y += 8;
    fupaCelula(id, 0, y, 100, QStringLiteral("Nome da mãe"), doPac("MAE"));
    fupaCelula(id, 100, y, 20, QStringLiteral("SEXO"), valor("SEXO"));
    fupaCelula(id, 120, y, 30, QStringLiteral("Raca Cor"), doPac("RacaCorDescric"));
    fupaCelula(id, 150, y, L - 150, QStringLiteral("Idade"), [this] { return w_Idade; });
    y += 8;
    id.addShape(0, y, 70, 8, ShapeType::Rectangle);
    id.addLabel(1, y + 0.3, 68, 3.5, QStringLiteral("Doc. Identificação (nº)"), Font(QStringLiteral("Arial"), 6, true));
    id.addLabel(1, y + 3.8, 8, 4, QStringLiteral("Tipo"), fupaNegrito);
    id.addLabel(9, y + 3.8, 6, 4, QStringLiteral("RG"), fupaNormal);
    id.addExpression(16, y + 3.8, 53, 4, [this] { return w_Identidade; }).font = fupaNormal;
    fupaCelula(id, 70, y, 60, QStringLiteral("CNS"), valor("MATRICULA"));
    fupaCelula(id, 130, y, L - 130, QStringLiteral("CPF"), doPac("A_CPF"));
    y += 8;
    fupaCelula(id, 0, y, 110, QStringLiteral("Endereço(Rua)"), [this] { return w_Endereco; });
    fupaCelula(id, 110, y, 20, QStringLiteral("Número"), doPac("NUMERO"));
    fupaCelula(id, 130, y, L - 130, QStringLiteral("Complemento"), doPac("COMPLEMENTO"));
    y += 8;
    fupaCelula(id, 0, y, 50, QStringLiteral("Bairro"), doPac("BAIRRO"));
    fupaCelula(id, 50, y, 45, QStringLiteral("Cidade"), doPac("CIDADE"));
    fupaCelula(id, 95, y, 15, QStringLiteral("Estado"), doPac("UF"));
    fupaCelula(id, 110, y, 20, QStringLiteral("CEP"), doPac("CEP"));
    fupaCelula(id, 130, y, L - 130, QStringLiteral("Telefone"), [pac] {
        const QString t = fichaCpsMedCampo(pac, "TELEFONE");
        const QString c = fichaCpsMedCampo(pac, "CELULAR");
        // When either number is missing, joining the two gives the other one alone, or nothing;
        // the slash appears only between two numbers.
        return t.isEmpty() || c.isEmpty() ? t + c : t + QStringLiteral(" / ") + c;
    });
    // This fills the identity number for the title band itself and also the professional's name
    // and council, which are printed much later in the signature band.
    id.beforePrint = [this](Band&) {
        QuickRepTitleBeforePrint();
        return true;
    };

    Band& queixa = r.addBand(BandType::Detail, 12);
    queixa.autoStretch = true;
    queixa.addLabel(0, 1, L, 5, QStringLiteral("QUEIXA PRINCIPAL:"), fupaFonteSecao);
    queixa.addRichText(0, 6, L, 5, [cps] {
        const QString t = fichaCpsMedCampo(cps, "ATENDIMENTO");
        return t.isEmpty() ? QString() : receita::rtfParaHtml(t);
    });
    Band& exame = queixa.addChild(80);
    exame.addLabel(0, 1, 30, 5, QStringLiteral("EXAME FÍSICO:"), fupaFonteSecao);
    fupaPar(exame, 32, 1.5, 15, 15, QStringLiteral("FC(bmp): "), valor("FC"));
    fupaPar(exame, 64, 1.5, 15, 15, QStringLiteral("FR(ipm)::"), valor("FR"));
    // Joins the two readings as in "120 x 80"; without the second one the first is printed alone.
    fupaPar(exame, 96, 1.5, 18, 30, QStringLiteral("TA(mmHg):"), [campo] {
        const QString a = campo("TA1");
        const QString b = campo("TA2");
        return b.isEmpty() ? a : a + QStringLiteral(" x ") + b;
    });
    y = 7;
    fupaMarcas(exame, 0, y, valor("BEG"), {{"1", "BEG"}, {"2", "REG"}});
    fupaMarcas(exame, 40, y, valor("EUPNEICO"), {{"1", "EUPNEICO"}, {"2", "DISPNÉICO"}});
    fupaMarcas(exame, 0, y + 5, valor("CORADO"), {{"1", "CORADO"}, {"2", "DESCORADO"}});
    fupaMarcas(exame, 60, y + 5, valor("HIDRATADO"), {{"1", "HIDRATADO"}, {"2", "DESIDRATADO"}});
    // Each body system pairs a coded column with a free-text column for the findings. The
    // extremities take theirs from EX1_OUTROS, outside the _ALT pattern of the others, so the
    // names are listed in full and not derived.
    const struct {
        const char* titulo;
        const char* codigo;
        const char* achado;
    } sistemas[] = {{"Cabeça e Pescoço", "CP", "CP_ALT"}, {"Respiratório", "RESP", "RESP_ALT"}, {"Cardio vascular", "CV", "CV_ALT"},
                    {"Abdome", "ABD", "ABD_ALT"},           {"Extremidades", "EX1", "EX1_OUTROS"}, {"Neurológico", "NEURO", "NEURO_ALT"}};
    y += 11;
    for (const auto& sis : sistemas) {
        exame.addLabel(0, y, 32, 4, QString::fromUtf8(sis.titulo), fupaNegrito);
        // "SEM ALTERAÇÃO" is printed first although its code is 2, as the boxes follow this list
        // and not the numbers. From 33 the first option takes 35.5 and the second 25.5, so the
        // findings start at 94 and use the rest of the line.
        const double fim = fupaMarcas(exame, 33, y, valor(sis.codigo), {{"2", "SEM ALTERAÇÃO"}, {"1", "ALTERADO"}});
        exame.addExpression(fim, y, L - fim, 4, valor(sis.achado)).font = fupaNormal;
        y += 5;
    }
    fupaPar(exame, 0, y, 10, 100, QStringLiteral("SD:"), valor("SD"));
    fupaPar(exame, 120, y, 10, L - 130, QStringLiteral("CID:"), valor("A_CID"), fupaNegrito);
    y += 5;
    exame.addLabel(0, y, 24, 4, QStringLiteral("Antecedentes: "), fupaNegrito);
    // The older records kept hypertension as "1".
    x = fupaMarcas(exame, 25, y, [campo] { return campo("ANTEC") == QLatin1String("1") ? QStringLiteral("S") : campo("ANTEC"); }, {{"S", "HAS"}});
    // The three antecedents are separate columns, each with its own "S", so several can be marked
    // at once, unlike the coded rows where one code picks one box. Each call starts at the x
    // returned by the one before.
    x = fupaMarcas(exame, x, y, valor("ANTEC1"), {{"S", "DM"}});
    x = fupaMarcas(exame, x, y, valor("ANTEC2"), {{"S", "Outros:"}});
    exame.addExpression(x, y, L - x, 4, valor("ANTEC_OUTROS")).font = fupaNormal;
    y += 5;
    exame.addLabel(0, y, 24, 4, QStringLiteral("Alergias:"), fupaNegrito);
    x = fupaMarcas(exame, 25, y, valor("ALERGIA"), {{"1", "NÃO"}, {"2", "SIM"}});
    exame.addExpression(x, y, L - x, 4, valor("ALERGIA_OUTROS")).font = fupaNormal;
    y += 5;
    exame.addLabel(0, y, 40, 4, QStringLiteral("Classificação de Risco:"), fupaNegrito);
    // The codes are letters of the GRAVIDADE column and mostly not the colour's initial: "E" is
    // VERDE and "O" is VERMELHO. The front sheets turn the same column into their class text
    // through FichaCPSMedCorClasse.
    fupaMarcas(exame, 41, y, valor("GRAVIDADE"), {{"O", "VERMELHO"}, {"L", "LARANJA"}, {"A", "AMARELO"}, {"E", "VERDE"}, {"Z", "AZUL"}});
    // The band was created with a provisional 80; its real height follows from the lines drawn.
    // The last line is at y = 63, so it becomes 69, and a line added above adjusts it by itself.
    exame.height = y + 6;

    Band& evolucao = exame.addChild(12);
    evolucao.autoStretch = true;
    evolucao.addLabel(0, 1, L, 5, QStringLiteral("Evolução"), fupaFonteSecao);
    evolucao.addRichText(0, 6, L, 5, [cps] {
        // The section headed "Evolução" prints the TRATAMENTO column. It is read from the dataset
        // and converted from RTF at layout, with empty text kept away from the converter.
        const QString t = fichaCpsMedCampo(cps, "TRATAMENTO");
        return t.isEmpty() ? QString() : receita::rtfParaHtml(t);
    });
    Band& fim = evolucao.addChild(12);
    fim.addLabel(0, 1, 24, 4, QStringLiteral("Conduta:"), fupaNegrito);
    // Codes and texts repeat the CONDUTA list in TextoCodigo, and the row below repeats
    // DESTINOALTA; a new option has to be added in both places.
    fupaMarcas(fim, 25, 1, valor("CONDUTA"), {{"1", "Plano Diagnóstico"}, {"2", "Observação"}, {"3", "Sala Vermelha"}, {"4", "Alta"}});
    fim.addLabel(0, 6, 24, 4, QStringLiteral("Destino,se alta:"), fupaNegrito);
    fupaMarcas(fim, 25, 6, valor("DESTINOALTA"),
               {{"1", "Domicílio"}, {"2", "Transferência"}, {"3", "Óbito"}, {"4", "Internamento"}, {"5", "por evasão"}});

    Band& ass = r.addBand(BandType::Summary, 22);
    ass.addSystemData(0, 4, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = fupaNormal;
    ass.addSystemData(32, 4, 25, 4, SystemData::Time, QStringLiteral("'Hora: 'hh:mm")).font = fupaNormal;
    ass.addShape(L - 95, 12, 90, 0.3, ShapeType::HorizontalLine);
    // This sheet has no signature picture: the line is signed by hand over the name and council
    // found by QuickRepTitleBeforePrint, both blank when the user is not linked to a professional.
    ass.addExpression(L - 95, 13, 90, 4, [this] { return m_medico; }).setFont(fupaNormal).align = Align::Center;
    ass.addExpression(L - 95, 17, 90, 4, [this] { return m_conselho; }).setFont(fupaNormal).align = Align::Center;
    fupaRodape(r, L, QStringLiteral("Ficha_ZJT_UPA_V11"), [] { return fupaUsuario(); });
}

TFicha_ZJT_UPA_V11::~TFicha_ZJT_UPA_V11() = default;

void TFicha_ZJT_UPA_V11::QuickRepBeforePrint()
{
    // The latest saved record of the window is the one printed.
    db::Query* cps = fupaCps();
    // An attendance being edited or inserted is not reopened, so the sheet then prints from the
    // dataset as it stands.
    if (cps->state() == db::State::Browse) {
        // The key is kept before closing because a reopened dataset need not stand on the same
        // row; locate() goes back to it. It is null when there was no current attendance, and then
        // there is nothing to look for.
        const QVariant atual = cps->fieldByName(QStringLiteral("CODIGOCPS"))->value();
        cps->close();
        cps->open();
        if (!atual.isNull()) cps->locate(QStringLiteral("CODIGOCPS"), {atual});
    }
    Dados()->FixaPaciente(fichaCpsMedCampo(cps, "CODIGOPAC"));
    fupaLocalizaConvenio(cps->fieldByName(QStringLiteral("CONVENIO"))->value());
    db::Query* pac = fupaPac();
    // Only the street is needed, since number, district, city and state have cells of their own;
    // the front and back sheets use the joined address instead.
    w_Endereco = fichaCpsMedCampo(pac, "ENDERECO");
    const QDate nasc = pac->active() && !pac->isEmpty() ? pac->fieldByName(QStringLiteral("NASC"))->asDateTime().date() : QDate();
    const QDate em = cps->active() && !cps->isEmpty() ? cps->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date() : QDate();
    // Without a birth date neither age box is marked.
    m_anos = nasc.isValid() && em.isValid() ? core::CalculaIdade(nasc, em) : -1;
    // From here on a non-negative age also guarantees that both dates are valid, which the
    // spelled-out form relies on. That form is used when the "idadecompleta" parameter is "S";
    // otherwise the years are printed as a number.
    if (m_anos < 0)
        w_Idade.clear();
    else
        w_Idade = LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S") ? core::IdadeExtenso(nasc, em).trimmed() : QString::number(m_anos);
    LogoAdicional = LeParametro(QStringLiteral("FichaProntoAtendimentoLogoAdicional")).trimmed() == QLatin1String("S");
    // The second logo is always part of the layout and is only shown or hidden here, so the
    // parameter is obeyed on each print.
    m_logoAdicional->visible = LogoAdicional;
}

void TFicha_ZJT_UPA_V11::QuickRepTitleBeforePrint()
{
    w_Identidade = fichaCpsMedCampo(fupaPac(), "IDENTIDADE");
    // The professional who prints the sheet: the logged-in user's.
    m_medico.clear();
    // Name and council are emptied before the searches, so that the early returns below leave a
    // blank signature and not the professional of an earlier print.
    m_conselho.clear();
    // A closed or empty user dataset is treated like a user without a professional: the code stays
    // null and the function ends before the search.
    const QVariant codigo = DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty()
                                ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("MEDICO"))->value()
                                : QVariant();
    if (codigo.isNull()) return;
    const QVariantMap m = fichacpsmed::fichaCpsMedLinha(
        QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB, TIPOCONSELHO FROM MEDICOS WHERE A_MEDICOS = :M"), {{QStringLiteral("M"), codigo.toInt()}});
    if (m.isEmpty()) return;
    m_medico = fichaCpsMedTx(m, "A_NOME");
    // The council's name comes from the professional's record, giving for example "CRM:1234 / BA",
    // while the front and back sheets print a fixed "CRM: " before the number.
    m_conselho = fichaCpsMedTx(m, "TIPOCONSELHO") + QStringLiteral(":") + fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") + fichaCpsMedTx(m, "UFCREMEB");
}

report::Document TFicha_ZJT_UPA_V11::Documento()
{
    // Filling comes first, as the age boxes, address and second logo depend on it. The signature
    // texts are not ready yet at this point; they follow during layout, when the title band
    // prints.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
