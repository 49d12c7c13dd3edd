/*
 * Prints labels and receipts of the current attendance by writing printer commands or plain text
 * lines straight to a port. The routines read the shared CPS1 row, the patient, the company and a
 * few lookups, build their lines, and send them through a RawPort opened by etqAbre. Ports,
 * margins and layouts come from user.ini and the system parameters. A routine that reads patient
 * columns with etqP must call etqPaciente first, because that call puts the shared patient on the
 * attendance's patient. Data text passes through etqZ, eplText or etqT, according to the printer
 * language of the label.
 */
#include "prints/EtiquetasAtendimento.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "platform/ui/Messages.h"

namespace etqatend {

namespace {

// ---------------------------------------------------------------- values

db::DataSet* etqCps() { return DadosAtendimento()->CPS1; }

// Reads the row CPS1 stands on, so the attendance must already be selected; nothing in this unit
// moves that dataset.
QString etqC(const char* nome) { return db::columnText(etqCps(), nome); }

// A missing column or a null gives 0, which the queries then bind as a key and the labels print as
// "0".
qint64 etqCodigo()
{
    const db::Field* f = etqCps()->findField(QStringLiteral("CODIGOCPS"));
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString etqCodigoTexto() { return QString::number(etqCodigo()); }

// Answers an invalid QDate for a closed or empty query, a missing column, a null or day zero.
// Callers rely on that: dataTexto turns it into an empty text, and the age calculations test
// isValid first where they can do without an age.
QDate etqDataDe(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    const QDate d = f->asDateTime().date();
    // The platform's day zero stands for a date never typed.
    return d.isValid() && d > core::DataZero() ? d : QDate();
}

// An invalid QTime stands for no value, and its toString gives an empty text, so a label shows the
// date with no hour after it.
QTime etqHoraDe(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime().time() : QTime();
}

// The shared patient record on the attendance's patient.
db::Query* etqPaciente()
{
    // Must run before any etqP call of the same print; otherwise etqP would read whichever patient
    // the shared record was left on by earlier work.
    Dados()->FixaPaciente(etqC("CODIGOPAC"));
    return DadosPacientes()->Paciente;
}

QString etqP(const char* nome) { return db::columnText(DadosPacientes()->Paciente, nome); }

QString etqEmpresa(const char* nome) { return db::columnText(DadosEmpresa()->Empresas, nome); }

// A parameter counts as on only when its trimmed value is a capital S. The name is read as UTF-8
// because one of them, NãoExibirCodBarraEtiquetaPadrao, has an accented letter, which a Latin-1
// reading would turn into a different key.
bool etqPar(const char* nome) { return LeParametro(QString::fromUtf8(nome)).trimmed() == QLatin1String("S"); }

// A key of user.ini; the default only when the key is absent.
QString etqUserIni(const char* secao, const char* chave, const char* padrao)
{
    // A key that is present but blank comes back as an empty text, not as the default. A caller
    // that needs a value in that case has to test for it, as gt420t does.
    const QString p = QString::fromLatin1(padrao);
    if (!Arquivos::IniUsuario) return p;
    return Arquivos::IniUsuario->readString(QString::fromLatin1(secao), QString::fromLatin1(chave), p).trimmed();
}

// One column of a row of the main database read by a bound key.
QString etqLe(const QString& sql, const QVariant& chave)
{
    // The statement must name its single parameter :K. Only the first column of the first row is
    // used; no row and a null both give an empty text, so callers can't tell them apart.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("K"), chave);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed();
}

QString etqNomeConvenio()
{
    // A blank or non-numeric CONVENIO becomes key 0 through toInt.
    return etqLe(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :K"), etqC("CONVENIO").toInt());
}

// A whole number typed in a box; the box's default when cancelled. Not a
// whole number: said, and nothing is printed.
std::optional<int> etqQuantidade(const QString& titulo, const QString& pergunta, const QString& padrao)
{
    // Cancelling still goes on with the default quantity; an emptied box is refused as not a
    // number. Zero and negative numbers pass, so each caller decides what they mean: bematech
    // leaves at once, atendimentoPadrao runs its loop no times.
    const QString resposta = ui::inputBox(titulo, pergunta, padrao).value_or(padrao).trimmed();
    bool ok = false;
    const int n = resposta.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(resposta));
        return std::nullopt;
    }
    return n;
}

// Text from the database goes through here before it is put between ^FD and ^FS; the numeric
// attendance code is joined as it is.
QString etqZ(const QString& t) { return os::RawPrinter::zplText(t); }

// EPL2: a text field and a bar code, the data between double quotes.
QString etqEplTexto(int x, int y, int rotacao, int fonte, const QString& texto)
{
    // The text is the last argument on purpose of order: arg() fills the lowest marker left, so a
    // "%1" inside a name inserted last is no longer taken for a marker. For x 28, y 67, rotation 0
    // and font 2 the line begins A28,67,0,2,1,1,N, and the quoted text follows.
    return QStringLiteral("A%1,%2,%3,%4,1,1,N,\"%5\"").arg(x).arg(y).arg(rotacao).arg(fonte).arg(os::RawPrinter::eplText(texto));
}

QString etqEplBarra(int x, int y, int rotacao, int tipo, int estreita, int larga, int altura, const QString& dado)
{
    // The N before the data turns off the readable digits, so labels print the code as a text
    // field too where it must be read by eye. For 45, 5, 0, 1, 2, 8, 50 the line begins
    // B45,5,0,1,2,8,50,N, and the data comes last for the same reason as in etqEplTexto.
    return QStringLiteral("B%1,%2,%3,%4,%5,%6,%7,N,\"%8\"")
        .arg(x)
        .arg(y)
        .arg(rotacao)
        .arg(tipo)
        .arg(estreita)
        .arg(larga)
        .arg(altura)
        .arg(os::RawPrinter::eplText(dado));
}

// A command followed by the empty line the EPL2 labels carry after it.
void etqLinhaVazia(os::RawPort& porta, const QString& linha)
{
    porta.writeLine(linha);
    porta.writeLine(QString());
}

// Opens a label port; the ports are those of config.ini [portas]
// (LPT1=/dev/usb/lp0, LPT2=fila:etiquetas).
void etqAbre(os::RawPort& porta)
{
    // The resolver belongs to RawPrinter, not to one port, so it is installed on the first opening
    // and kept. It looks the configuration up at each call, so it also works when IniConfig is set
    // later; with no configuration it answers an empty text.
    if (!os::RawPrinter::hasResolver())
        os::RawPrinter::setResolver([](const QString& p) {
            return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("portas"), p) : QString();
        });
    porta.open();
}

// ---------------------------------------------------------------- exam benches

struct GrupoBancada {
    // The bench number as text, joined directly to the bar code of the label; empty for exams
    // without a bench.
    QString bancada;
    QStringList mnemonicos;
};

// Consecutive rows of one bench form a group (rows without a bench: bench "").
std::vector<GrupoBancada> etqGruposBancada(db::Query& q)
{
    // Only the last group is compared, so the query must be ordered by COD_BANCADA. Benches 3, 3,
    // 5 make two groups; in the order 3, 5, 3 they would make three, and bench 3 would get two
    // separate sets of labels. Mnemonics stay in row order and repeated ones are kept.
    std::vector<GrupoBancada> grupos;
    for (q.first(); !q.eof(); q.next()) {
        const db::Field* b = q.findField(QStringLiteral("COD_BANCADA"));
        const QString bancada = b && !b->isNull() ? QString::number(b->asInteger()) : QString();
        if (grupos.empty() || grupos.back().bancada != bancada) grupos.push_back({bancada, {}});
        grupos.back().mnemonicos << db::columnText(&q, "MNM");
    }
    return grupos;
}

// ---------------------------------------------------------------- laboratory labels

struct Laboratorio {
    // The day typed by the user, which both selects the benches and is printed on the labels; it
    // need not be the day of the attendance.
    QDate data;
    int margem = 0;
    QString porta;
};

int etqMargemLab()
{
    // An absent or blank key means no shift, and a negative number is accepted. Other text throws,
    // and since laboratorio calls this before opening a port, a bad setting stops the run before
    // the first label.
    const QString t = etqUserIni("etiquetacodbarralab", "esquerda", "0");
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("O deslocamento das etiquetas de laboratório (user.ini, seção "
                                                "[etiquetacodbarralab], chave esquerda) não é um número inteiro: \"%1\".")
                                     .arg(t)
                                     .toStdString());
    return n;
}

void etqEtiquetaFichaPaciente(const Laboratorio& lab, bool modoLab)
{
    // The margin is added to the x of every field, so the label shifts as a whole: with a margin
    // of 10 the bar code starts at 55 and the texts at 38. The name comes from CPS1, not from the
    // patient record, so etqPaciente is not needed here.
    const int m = lab.margem;
    const QString codigo = etqCodigoTexto();
    os::RawPort porta(lab.porta);
    etqAbre(porta);
    etqLinhaVazia(porta, QStringLiteral("N"));
    etqLinhaVazia(porta, etqEplBarra(m + 45, 5, 0, 1, 2, 8, 50, codigo));
    etqLinhaVazia(porta, etqEplTexto(m + 28, 67, 0, 2,
                                     QStringLiteral("CPS...:") + codigo + QStringLiteral(" Data: ") + dataTexto(lab.data, QStringLiteral("dd/MM/yyyy"))));
    etqLinhaVazia(porta, etqEplTexto(m + 28, 94, 0, 2, etqC("A_NOME").left(32)));
    // In LAB mode the field is sent with no text instead of being left out; the other fields keep
    // their places either way, since each carries its own coordinates.
    etqLinhaVazia(porta, etqEplTexto(m + 28, 121, 0, 2, modoLab ? QString() : QStringLiteral(" .....:") + etqC("MATRICULA")));
    etqLinhaVazia(porta, etqEplTexto(m + 28, 168, 0, 1, QStringLiteral("  ** Colocar na Ficha do Paciente **")));
    etqLinhaVazia(porta, QStringLiteral("P1"));
    porta.close();
}

// The benches of the attendance's exams: name and report code.
struct BancadaLaudo {
    QString nome;
    qint64 laudo = 0;
};

std::vector<BancadaLaudo> etqBancadas(const QDate& data)
{
    const qint64 codigo = etqCodigo();
    std::vector<BancadaLaudo> r;
    {
        // The inner block ends the life of this query before the second call to the procedure and
        // its commit.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{
            QStringLiteral("select distinct bancadanome, codlaudo, bancada from digitabancada(:consulta,:bancada1,:bancada2, "
                           ":datainicio, :datafim, :horainicio, :horafim, :usuario)"),
            QStringLiteral("order by bancada, bancadanome")});
        // The procedure takes its filter as a piece of SQL text. It is built from the integer of
        // etqCodigo, never from typed text. The fixed 0 in front doesn't change the number: code
        // 123 gives "codigocps = 0123".
        q.setParam(QStringLiteral("consulta"), QStringLiteral("WHERE codigocps = 0") + QString::number(codigo));
        q.setParam(QStringLiteral("bancada1"), 0);
        q.setParam(QStringLiteral("bancada2"), 10000);
        q.setParam(QStringLiteral("datainicio"), QDateTime(data, QTime(0, 0)));
        q.setParam(QStringLiteral("datafim"), QDateTime(data, QTime(23, 59)));
        // The hour limits travel as date-times on day zero, so only their time part carries
        // meaning; the day limits above hold the typed date.
        q.setParam(QStringLiteral("horainicio"), QDateTime(core::DataZero(), QTime(0, 0)));
        q.setParam(QStringLiteral("horafim"), QDateTime(core::DataZero(), QTime(23, 59, 59)));
        q.setParam(QStringLiteral("usuario"), Sessao().UsuarioEmUso.toInt());
        q.open();
        for (q.first(); !q.eof(); q.next())
            r.push_back({db::columnText(&q, "BANCADANOME"), q.findField(QStringLiteral("CODLAUDO"))->asInteger()});
    }
    {
        // The call the bench typing makes for the day with benches 1 to 100.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The rows of this call are not read: it is opened and closed only to have the procedure
        // run.
        q.setSql(QStringLiteral("SELECT * FROM DIGITABANCADA(:C, 1, 100, :D1, :D2, :H1, :H2, 1)"));
        q.setParam(QStringLiteral("C"), QStringLiteral("where codigocps = ") + QString::number(codigo));
        q.setParam(QStringLiteral("D1"), QDateTime(data, QTime(0, 0)));
        q.setParam(QStringLiteral("D2"), QDateTime(data, QTime(0, 0)));
        q.setParam(QStringLiteral("H1"), QDateTime(core::DataZero(), QTime(0, 0)));
        q.setParam(QStringLiteral("H2"), QDateTime(core::DataZero(), QTime(23, 59, 59)));
        q.open();
        q.close();
        // Commits what the call left while keeping the transaction open. TransFatura is shared by
        // the queries of this unit, so anything else pending on it is committed at the same
        // moment.
        SGBD()->TransFatura->commitRetaining();
    }
    return r;
}

QStringList etqMnemonicosBancada(const BancadaLaudo& b)
{
    // Chooses which table the mnemonic comes from. Both columns are called lab, so the reading
    // loop below finds LAB in either case. The name put into the SQL is one of two fixed texts;
    // the report code and the bench name are bound.
    const bool daBancada = etqPar("SelLabBancExame");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    const QString lab = daBancada ? QStringLiteral("BANCADAEXAME.lab") : QStringLiteral("SERVICOS.lab");
    // The distinct covers the pair of mnemonic and matcoleta, so an exam mnemonic with two
    // different matcoleta values comes back twice and is printed twice. The bench is matched by
    // its description, the name etqBancadas returned, and the query sets no order for the
    // mnemonics.
    q.setSql(QStringList{
        QStringLiteral("select distinct %1, SERVICOS.matcoleta from cpslaudo2").arg(lab),
        QStringLiteral("inner join servicos on (servicos.codigoserv = cpslaudo2.codigoserv)"),
        QStringLiteral("inner join bancadaexame on (servicos.a_codamb = bancadaexame.codigoamb)"),
        QStringLiteral("inner join bancada on (bancada.bancada_codigo = bancadaexame.cod_bancada)"),
        QStringLiteral("where cpslaudo2.codigocps2 = :LAUDO and (%1 is not null) and bancada.bancada_descricao = :BANCADA").arg(lab),
        QStringLiteral("group by servicos.matcoleta, %1").arg(lab)});
    q.setParam(QStringLiteral("LAUDO"), b.laudo);
    q.setParam(QStringLiteral("BANCADA"), b.nome);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        // The SQL drops nulls; this drops the blank ones, so that a bench with nothing to show
        // ends as an empty list and laboratorio can skip it.
        const QString m = db::columnText(&q, "LAB");
        if (!m.isEmpty()) r << m;
    }
    return r;
}

void etqEtiquetaBancada(const Laboratorio& lab, const QString& lista, bool vertical, bool padrao)
{
    const int m = etqMargemLab();
    const QString codigo = etqCodigoTexto();
    const QString data = dataTexto(lab.data, QStringLiteral("dd/MM/yyyy"));
    const QString nome = etqC("A_NOME").left(32);
    // Cuts the list into the three text lines of the label: characters 0 to 27, 28 to 56 and 57 to
    // 85. Together they hold 86, the limit laboratorio gives to listasExames; the two must change
    // together or the end of a list is lost. A cut may fall inside a mnemonic, and a short list
    // leaves the later slices empty.
    const QStringList fatias{lista.mid(0, 28), lista.mid(28, 29), lista.mid(57, 29)};
    os::RawPort porta(lab.porta);
    etqAbre(porta);
    etqLinhaVazia(porta, QStringLiteral("N"));
    // The vertical label turns each field with rotation 1, so lines follow one another by a
    // falling x, from 290 to 120, while y stays at 20. The margin therefore moves the lines as a
    // block across the label.
    if (vertical) {
        porta.writeLine(QStringLiteral("Q78"));
        etqLinhaVazia(porta, etqEplTexto(m + 290, 20, 1, 2, etqEmpresa("APELIDO") + QStringLiteral(" ") + data));
        etqLinhaVazia(porta, etqEplBarra(m + 270, 20, 1, 1, 2, 8, 50, codigo));
        etqLinhaVazia(porta, etqEplTexto(m + 220, 20, 1, 2, QStringLiteral("CPS...:") + codigo));
        etqLinhaVazia(porta, etqEplTexto(m + 200, 20, 1, 1, nome));
        etqLinhaVazia(porta, etqEplTexto(m + 180, 20, 1, 2, QStringLiteral("Matric:") + etqC("MATRICULA")));
        etqLinhaVazia(porta, etqEplTexto(m + 160, 20, 1, 1, fatias.at(0)));
        etqLinhaVazia(porta, etqEplTexto(m + 140, 20, 1, 1, fatias.at(1)));
        etqLinhaVazia(porta, etqEplTexto(m + 120, 20, 1, 1, fatias.at(2)));
    } else {
        const QString cps = QStringLiteral("CPS...:") + codigo + QStringLiteral(" Data:") + data;
        etqLinhaVazia(porta, etqEplBarra(m + 45, 5, 0, 1, 2, 8, 50, codigo));
        if (padrao) {
            // Only the caption follows the parameter; the value after it is MATRICULA in both
            // cases.
            const QString registro = etqPar("SelLabBancExame") ? QStringLiteral("NIP.....:") : QStringLiteral("Matric..:");
            etqLinhaVazia(porta, etqEplTexto(m + 28, 67, 0, 2, cps));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 94, 0, 2, nome));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 121, 0, 2, registro + etqC("MATRICULA")));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 148, 0, 2, fatias.at(0)));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 168, 0, 2, fatias.at(1)));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 188, 0, 2, fatias.at(2)));
        } else {
            etqLinhaVazia(porta, etqEplTexto(m + 28, 5, 0, 2, cps));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 67, 0, 2, nome));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 94, 0, 2, QStringLiteral("Matric..:") + etqC("MATRICULA")));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 121, 0, 2, fatias.at(0)));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 148, 0, 2, fatias.at(1)));
            etqLinhaVazia(porta, etqEplTexto(m + 28, 188, 0, 2, fatias.at(2)));
        }
    }
    etqLinhaVazia(porta, QStringLiteral("P1"));
    porta.close();
}

// SI switches an ESC/P printer to condensed characters and DC2 switches it back. The mode lasts
// until changed, across lines too, so a line that ends with SI leaves the following ones
// condensed.
const QChar kEtqSI(0x0F);
const QChar kEtqDC2(0x12);

bool etqPerguntaEtiqueta()
{
    // An answer other than Yes counts as no, and the callers then leave before reading or
    // printing.
    return ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Callers cut and pad the result of this, not the text given to it, so that the column widths are
// measured on what is really sent.
QString etqT(const QString& t) { return os::RawPrinter::dataText(t); }

}  // namespace

QString dataTexto(const QDate& d, const QString& formato)
{
    // The same rule as etqDataDe, repeated because dates from other sources come here too, such as
    // the one typed in laboratorio.
    return d.isValid() && d > core::DataZero() ? d.toString(formato) : QString();
}

QStringList listasExames(const QStringList& mnemonicos, int limite, bool separador)
{
    // Fills one list until the next mnemonic would pass the limit, then starts another; a mnemonic
    // is never split. HEM, GLI, URE with limit 8 and no separador: "HEM GLI" has 7 characters,
    // adding " URE" makes 11, so the result is "HEM GLI" and "URE". With separador each mnemonic
    // has a space before it, the first too, and the space counts: " HEM GLI" is exactly 8 and
    // still fits.
    QStringList listas;
    QString atual;
    for (const QString& m : mnemonicos) {
        const QString peca = separador || !atual.isEmpty() ? QStringLiteral(" ") + m : m;
        // The test for an empty list lets a single mnemonic longer than the limit stand alone
        // instead of pushing an empty list before it.
        if (!atual.isEmpty() && atual.size() + peca.size() > limite) {
            listas << atual;
            atual = separador ? QStringLiteral(" ") + m : m;
        } else {
            atual += peca;
        }
    }
    // No mnemonics still give one empty list, so a caller that wants no label for that case must
    // check beforehand.
    if (!atual.isEmpty() || listas.isEmpty()) listas << atual;
    return listas;
}

// ---------------------------------------------------------------- ZPL II

void bematech()
{
    db::Query* pac = etqPaciente();
    const std::optional<int> n = etqQuantidade(QStringLiteral("Etiqueta"), QStringLiteral("Quantidade"), QStringLiteral("1"));
    // Leaves before the port is opened, so a zero quantity sends nothing at all.
    if (!n || *n <= 0) return;
    const QString codigo = etqCodigoTexto();
    const QStringList linhas{
        QStringLiteral("^XA"),
        QStringLiteral("PQ1"),
        QStringLiteral("^LH40"),
        QStringLiteral("^FO40,14^BCN,50,Y,N,N^PQ^FD") + codigo + QStringLiteral("^FS"),
        QStringLiteral("^FO40,94^AE^FD") + etqZ(etqP("A_NOME")) + QStringLiteral("^FS"),
        QStringLiteral("^FO40,130^AD^FDAtendimento em:") + dataTexto(etqDataDe(etqCps(), "A_DATAFAT"), QStringLiteral("dd/MM/yyyy")) +
            QStringLiteral(" Nasc: ") + dataTexto(etqDataDe(pac, "NASC"), QStringLiteral("dd/MM/yyyy")) + QStringLiteral("^FS"),
        QStringLiteral("^FO40,150^AD^FDMae:") + etqZ(etqP("MAE")) + QStringLiteral("^FS"),
        QStringLiteral("^FO40,170^AD^FDCPF:") + etqZ(etqP("A_CPF")) + QStringLiteral("^FS"),
        QStringLiteral("^LL0"),
        QStringLiteral("^XZ"),
    };
    os::RawPort porta(QStringLiteral("LPT1"));
    etqAbre(porta);
    // The whole label, from ^XA to ^XZ, is sent once per copy over one opened port. The texts were
    // read once above, so the copies are equal.
    for (int i = 0; i < *n; ++i)
        for (const QString& l : linhas) porta.writeLine(l);
    porta.close();
}

void codigoBarraLaboratorio()
{
    db::Query* pac = etqPaciente();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left join keeps exams that have no bench, with a null COD_BANCADA, and an exam whose
    // mnemonic belongs to several benches comes once under each. The order by bench is what
    // etqGruposBancada depends on; INDICE then keeps the exams of a bench in the order of the
    // attendance lines.
    q.setSql(QStringList{QStringLiteral("SELECT C.GRUPOSUS||C.CODIGOAMB AS CODIGOAMB, C.QUANTIDADE, S.LAB AS MNM, B.COD_BANCADA"),
                         QStringLiteral("FROM CPS2 C"),
                         QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV=C.CODIGOSERV)"),
                         QStringLiteral("LEFT JOIN BANCADAEXAME B ON (B.LAB=S.LAB)"),
                         QStringLiteral("WHERE C.CODIGOCPS2 = :CPS AND S.A_TIPO='E'"),
                         QStringLiteral("ORDER BY B.COD_BANCADA, C.INDICE")});
    q.setParam(QStringLiteral("CPS"), etqCodigo());
    q.open();
    const QString codigo10 = core::PreencheZerosInteiro(etqCodigo(), 10);
    const QString empresa = etqZ(etqEmpresa("APELIDO"));
    const QString nome = etqZ(etqP("A_NOME"));
    // Built once outside the loops, since sex and birth are the same on each label of the
    // attendance.
    const QString sexoNasc = QStringLiteral("^FO172,135^AB^FDSexo:") + etqZ(etqP("SEXO")) + QStringLiteral("  Nasc:") +
                             dataTexto(etqDataDe(pac, "NASC"), QStringLiteral("dd/MM/yyyy")) + QStringLiteral("^FS");
    for (const GrupoBancada& g : etqGruposBancada(q)) {
        // A bench with more exams than one label shows goes on in the next.
        for (const QString& lista : listasExames(g.mnemonicos, 120, true)) {
            const QString l = etqZ(lista);
            // The port is opened and closed for each label, so every label is a job of its own and
            // a failure leaves those before it already sent.
            os::RawPort porta(QStringLiteral("LPT3"));
            etqAbre(porta);
            for (const QString& linha : QStringList{
                     QStringLiteral("^XA"),
                     QStringLiteral("^LH90,10"),
                     QStringLiteral("^FO172,5^A0N,25,25^FR^FD") + empresa + QStringLiteral("^FS"),
                     QStringLiteral("^FO170,30^BCN,60,Y,N,N^PQ^FD") + codigo10 + g.bancada + QStringLiteral("^FS"),
                     QStringLiteral("^FO170,115^AB^FD") + nome + QStringLiteral("^FS"),
                     sexoNasc,
                     QStringLiteral("^FO172,155^AB^FDExames:") + l.mid(0, 40) + QStringLiteral("^FS"),
                     QStringLiteral("^FO172,175^AB^FD       ") + l.mid(40, 40) + QStringLiteral("^FS"),
                     QStringLiteral("^FO172,195^AB^FD       ") + l.mid(80, 40) + QStringLiteral("^FS"),
                     QStringLiteral("^XZ"),
                 })
                porta.writeLine(linha);
            porta.close();
        }
    }
}

void gt420t()
{
    QString nomePorta = etqUserIni("impressao", "portprint", "");
    // Covers the key that is present but blank, which etqUserIni returns as an empty text; an
    // absent key arrives here the same way because its default is empty.
    if (nomePorta.isEmpty()) nomePorta = QStringLiteral("LPT2");
    db::Query* pac = etqPaciente();
    const QString codigo = etqCodigoTexto();
    // An attendance without a plan looks up key 0; when no row answers, the caption prints with
    // nothing after it.
    const QString plano =
        etqLe(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CODIGO = :K"), etqC("PLANO").toInt());
    const QString admissao = dataTexto(etqDataDe(etqCps(), "A_DATAFAT"), QStringLiteral("dd/MM/yyyy"));
    const QStringList linhas{
        QStringLiteral("^XA"),
        QStringLiteral("PQ1"),
        QStringLiteral("^LH10,10"),
        QStringLiteral("^FO550,20^B3N,,48^PQ^FD") + codigo + QStringLiteral("^FS"),
        QStringLiteral("^FO30,20^AD^FD") + etqZ(etqEmpresa("APELIDO")) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,100^AD^FDCodigo:") + codigo + QStringLiteral("^FS"),
        QStringLiteral("^FO30,125^AD^FDPaciente:") + etqZ(etqP("A_NOME")) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,150^AD^FDConvenio:") + etqZ(etqNomeConvenio()) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,175^AD^FDPlano:") + etqZ(plano) + QStringLiteral("   Data Nasc.:") +
            dataTexto(etqDataDe(pac, "NASC"), QStringLiteral("dd/MM/yyyy")) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,200^AD^FDMatricula/CNS:") + etqZ(etqC("MATRICULA")) + QStringLiteral("   Val. da Carteira:") +
            dataTexto(etqDataDe(pac, "VALIDADE"), QStringLiteral("dd/MM/yyyy")) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,225^AD^FDProntuário:") + etqC("CODIGOPAC") + QStringLiteral("   Guia:") + etqZ(etqC("A_GUIA")) +
            QStringLiteral("  Admissao: ") + admissao + QStringLiteral("^FS"),
        QStringLiteral("^FO30,250^AD^FDNome da Mae:") + etqZ(etqP("MAE")) + QStringLiteral("^FS"),
        QStringLiteral("^XZ"),
    };
    os::RawPort porta(nomePorta);
    etqAbre(porta);
    for (const QString& l : linhas) porta.writeLine(l);
    porta.close();
}

// ---------------------------------------------------------------- EPL2

void atendimentoPadrao()
{
    // Goes at the end of the professional's line of the EtiqZebraInterna layout. When both
    // parameters are on, the date and hour replace the plain date, because the second test assigns
    // and does not append. Cancelling the box uses the current moment.
    QString sufixo;
    if (etqPar("DataEtiqueta")) sufixo = QStringLiteral(" Data Imp.: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    if (etqPar("DataHoraEtiqueta")) {
        const QString padrao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
        sufixo = QStringLiteral(" Imp.: ") + ui::inputBox(QStringLiteral("Data Etiqueta"), QStringLiteral("Data/Hora"), padrao).value_or(padrao);
    }
    const std::optional<int> n = etqQuantidade(QStringLiteral("Informe a quantidade..."),
                                               QStringLiteral("Quant. de Etiqueta p/ Paciente \rReferência COD: 001105823\r"
                                                              "Quant. de Etiqueta: 1500 Metragem: 34,5\rEcolabel 1 Carreira"),
                                               QStringLiteral("1"));
    // Only a text that is not a number stops here. Zero or a negative quantity goes on through the
    // lookups and then prints nothing, since the loops don't run.
    if (!n) return;
    db::Query* pac = etqPaciente();
    const QString nomePorta = etqUserIni("impressao", "portprint2", "LPT1");
    const QString codigo = etqCodigoTexto();
    const QDate dataAtend = etqDataDe(etqCps(), "A_DATAFAT");
    const QDate nasc = etqDataDe(pac, "NASC");
    const QString nome = etqP("A_NOME");
    const QString convenio = etqNomeConvenio();
    const QString data = dataTexto(dataAtend, QStringLiteral("dd/MM/yyyy"));

    if (etqPar("EtiqZebraInterna")) {
        const QString prontuario = QStringLiteral("Prontuario:") + core::PreencheZerosInteiro(etqCodigo(), 6) + QStringLiteral(" Data: ") + data;
        const QString prof = QStringLiteral("Prof. ....:") + etqC("MEDRESP").left(25) + sufixo;
        // The age here is the one on the day of the attendance, so a reprint shows the same age;
        // the other layout counts to the current day.
        const QString nascIdade = QStringLiteral("Data Nasc.:") + dataTexto(nasc, QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Idade:") +
                                  (nasc.isValid() ? core::IdadeExtenso(nasc, dataAtend) : QString());
        for (int i = 0; i < *n; ++i) {
            os::RawPort porta(nomePorta);
            etqAbre(porta);
            porta.writeLine(QStringLiteral("q480"));
            etqLinhaVazia(porta, QStringLiteral("N"));
            // Without the bar code the lines use font 2 and begin at y 25. With it they use font 1
            // and begin at y 50, below the bars, which start at 5 and are 40 high.
            if (etqPar("NãoExibirCodBarraEtiquetaPadrao")) {
                etqLinhaVazia(porta, etqEplTexto(12, 25, 0, 2, prontuario));
                etqLinhaVazia(porta, etqEplTexto(12, 50, 0, 2, QStringLiteral("Paciente..:") + nome.left(28)));
                etqLinhaVazia(porta, etqEplTexto(12, 75, 0, 2, QStringLiteral("Convenio..:") + etqC("CONVENIO") + QStringLiteral("-") + convenio.left(20)));
                etqLinhaVazia(porta, etqEplTexto(12, 95, 0, 2, prof));
                etqLinhaVazia(porta, etqEplTexto(12, 115, 0, 2, nascIdade));
            } else {
                etqLinhaVazia(porta, etqEplBarra(200, 5, 0, 1, 2, 8, 40, codigo));
                etqLinhaVazia(porta, etqEplTexto(10, 50, 0, 1, prontuario));
                etqLinhaVazia(porta, etqEplTexto(10, 70, 0, 1, QStringLiteral("Paciente..:") + nome.left(40)));
                etqLinhaVazia(porta, etqEplTexto(10, 90, 0, 1, QStringLiteral("Convenio..:") + etqC("CONVENIO").left(40) + QStringLiteral("-") + convenio));
                etqLinhaVazia(porta, etqEplTexto(10, 110, 0, 1, prof));
                etqLinhaVazia(porta, etqEplTexto(10, 130, 0, 1, nascIdade));
            }
            etqLinhaVazia(porta, QStringLiteral("P1"));
            porta.close();
        }
        // The two layouts exclude each other: the bed, the type and the lines of the wider label
        // below are not looked up for this one.
        return;
    }

    const QString tipo = etqC("A_TIPO");
    // Used only in the bed line. A type other than 1, 2 or 3 gives an empty text, so the bed is
    // then followed by the dash alone.
    const QString acomodacao = tipo == QLatin1String("1")   ? QStringLiteral("ENF")
                               : tipo == QLatin1String("2") ? QStringLiteral("APTO")
                               : tipo == QLatin1String("3") ? QStringLiteral("UTI")
                                                            : QString();
    const QString idade = nasc.isValid() ? (etqPar("idadecompleta") ? core::IdadeExtenso(nasc, QDate::currentDate())
                                                                    : QString::number(core::CalculaIdade(nasc, QDate::currentDate())))
                                         : QString();
    QString linha6;
    // The sixth line shows the bed for CODIGOPLA 3 and the description of the attendance type for
    // the rest. It is prepared before the loop, so the database is read once whatever the
    // quantity.
    if (etqC("CODIGOPLA") == QLatin1String("3")) {
        const QString leito = etqLe(QStringLiteral("SELECT A_NOME FROM LEITOS WHERE LEITO = :K"), etqC("A_LEITO").toInt());
        linha6 = QStringLiteral("Leito:") + core::CompletaEspacos(leito.left(33) + QStringLiteral(" - ") + acomodacao, 30);
    } else {
        const QString descricao = etqLe(QStringLiteral("SELECT DESCRICAO FROM TIPO WHERE TIPO = :K"), etqC("CODIGOPLA").toInt());
        linha6 = QStringLiteral("Tipo:") + core::CompletaEspacos(core::RetiraAcentos(descricao), 30);
    }
    // Only the sending is covered: an error in the lookups above goes to the caller. One raised
    // while printing ends the loop and is shown, and the labels already sent stay printed.
    try {
        for (int i = 0; i < *n; ++i) {
            os::RawPort porta(nomePorta);
            etqAbre(porta);
            porta.writeLine(QStringLiteral("q640"));
            etqLinhaVazia(porta, QStringLiteral("N"));
            etqLinhaVazia(porta, QStringLiteral("B200,5,0,2,3,9,N,\"%1\"").arg(codigo));
            etqLinhaVazia(porta, etqEplTexto(12, 65, 0, 3, QStringLiteral("Nome.:") + core::CompletaEspacos(nome.left(40), 40)));
            etqLinhaVazia(porta, etqEplTexto(12, 95, 0, 3, core::CompletaEspacos(data + QStringLiteral("  CPS.:") + codigo, 30)));
            etqLinhaVazia(porta, etqEplTexto(12, 125, 0, 3, linha6));
            etqLinhaVazia(porta, etqEplTexto(12, 155, 0, 3, QStringLiteral("Conv.:") + core::CompletaEspacos(convenio.left(20) + QStringLiteral(" Idade:") + idade, 30)));
            etqLinhaVazia(porta, etqEplTexto(12, 185, 0, 3, QStringLiteral("Dr(a):") + core::CompletaEspacos(etqC("NOMEMEDICO"), 30)));
            etqLinhaVazia(porta, QStringLiteral("P1"));
            porta.close();
        }
    } catch (const std::exception& e) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Ocorreu um erro ao imprimir a etiqueta\r") + QString::fromStdString(e.what()),
                        ui::Buttons::Ok, QStringLiteral("Erro de impressão"));
    }
}

void laboratorio()
{
    const QString modo = LeParametro(QStringLiteral("ImpComprovanteLABMatricial")).trimmed();
    // The parameter has three outcomes: S prints the text receipt instead of labels, LAB prints
    // just the label for the patient's file, and other values go on to the bench labels.
    if (modo == QLatin1String("S")) {
        comprovanteLaboratorio();
        return;
    }
    const bool modoLab = modo == QLatin1String("LAB");
    const bool vertical = etqPar("EtiqLabVertical");
    const QString modelo = LeParametro(QStringLiteral("ModeloEtqCPSladocb")).trimmed();
    // A bench label of no known layout would reach the printer as a blank
    // job: said before anything is sent.
    if (!modoLab && !vertical && modelo != QLatin1String("S") && modelo != QLatin1String("N")) {
        ui::error(QStringLiteral("O modelo da etiqueta de bancada não está definido: ajuste o parâmetro ModeloEtqCPSladocb "
                                 "(S padrão, N compacta) ou EtiqLabVertical.\rNenhuma etiqueta foi enviada."));
        return;
    }
    const QDate dataAtend = etqDataDe(etqCps(), "A_DATAFAT");
    const QString padrao = dataTexto(dataAtend, QStringLiteral("dd/MM/yyyy"));
    // Cancelling takes the date of the attendance. If the attendance has no date the box starts
    // empty, and leaving it so is refused below as an invalid date.
    const QString resposta = ui::inputBox(QStringLiteral("Etiqueta Código de Barra"), QStringLiteral("Data"), padrao).value_or(padrao).trimmed();
    Laboratorio lab;
    lab.data = QDate::fromString(resposta, QStringLiteral("dd/MM/yyyy"));
    // The second format accepts days and months typed without a leading zero, such as 5/3/2024.
    if (!lab.data.isValid()) lab.data = QDate::fromString(resposta, QStringLiteral("d/M/yyyy"));
    if (!lab.data.isValid()) {
        ui::error(QStringLiteral("\"%1\" não é uma data válida.").arg(resposta));
        return;
    }
    lab.margem = etqMargemLab();
    lab.porta = LeParametro(QStringLiteral("portaPadraoTLP2844")).trimmed();
    // Applies to a parameter that is missing or blank, since the text is trimmed first.
    if (lab.porta.isEmpty()) lab.porta = QStringLiteral("LPT1");

    if (modoLab) {
        etqEtiquetaFichaPaciente(lab, true);
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
        return;
    }
    // The parameter is tested first, so the question appears only where this label is in use.
    // Answering no skips the label but still prints those of the benches.
    if (etqPar("ImprimiEtiquetaLabPaciente") &&
        ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Etiqueta para colocar na ficha do paciente."),
                        ui::Buttons::YesNo) == ui::Answer::Yes)
        etqEtiquetaFichaPaciente(lab, false);
    const bool padraoLayout = modelo == QLatin1String("S");
    for (const BancadaLaudo& b : etqBancadas(lab.data)) {
        const QStringList mnemonicos = etqMnemonicosBancada(b);
        // Needed because listasExames returns one empty list for no mnemonics, which would print a
        // label without exams.
        if (mnemonicos.isEmpty()) continue;
        // A bench with more exams than one label shows goes on in the next.
        for (const QString& lista : listasExames(mnemonicos, 86, false)) etqEtiquetaBancada(lab, lista, vertical, padraoLayout);
    }
}

// ---------------------------------------------------------------- ESC/P text

void endereco()
{
    if (!etqPerguntaEtiqueta()) return;
    db::Query* pac = etqPaciente();
    const QString linhaEndereco = etqT(etqP("BAIRRO")) + QStringLiteral(", ") + etqT(etqP("CIDADE")) + QStringLiteral("/") +
                                  etqT(etqP("UF")) + QStringLiteral(" CEP:") + etqT(etqP("CEP"));
    const int convenio = etqC("CONVENIO").toInt();
    const int tipoConvenio = etqLe(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :K"), convenio).toInt();
    const QString nomeConvenio = etqNomeConvenio();
    const QDate dataAtend = etqDataDe(etqCps(), "A_DATAFAT");
    const QDate nasc = etqDataDe(pac, "NASC");
    // For the insurer named exactly SUS the patient's MATRICULA takes the place of the
    // registration code, under the same caption.
    const QString codigo = nomeConvenio == QLatin1String("SUS") ? etqP("MATRICULA") : etqP("CODIGOPAC");
    // Counted to the day of the attendance, not to the current day. The full form is left empty
    // when there is no birth date.
    const QString idade = etqPar("idadecompleta")
                              ? (nasc.isValid() ? core::IdadeExtenso(nasc, dataAtend) : QString())
                              : QString::number(core::CalculaIdade(nasc, dataAtend)) + QStringLiteral(" anos");
    // Nine lines per copy, the last two blank. The number of lines sets where the next copy starts
    // on the paper, so adding or removing one shifts it. In the first line DC2 brings normal width
    // for the patient code alone, and the closing SI returns to condensed for the lines that
    // follow.
    const QStringList linhas{
        kEtqSI + QStringLiteral("DATA:") + dataTexto(dataAtend, QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ") +
            etqHoraDe(etqCps(), "A_HORA").toString(QStringLiteral("hh:mm")) + kEtqDC2 + QStringLiteral("  Cod Pac: ") + etqT(codigo) + kEtqSI,
        core::CompletaEspacos(etqT(etqP("A_NOME")), 50) + QStringLiteral("CPS: ") + etqCodigoTexto(),
        QStringLiteral("ENDERECO:") + etqT(etqP("ENDERECO")),
        QStringLiteral("         ") + linhaEndereco,
        QStringLiteral("SEXO:") + etqT(etqP("SEXO")) + QStringLiteral(" IDADE:") + idade,
        QStringLiteral("CONVENIO:") + etqT(nomeConvenio),
        QStringLiteral("Titular:") + etqT(etqP("SEGURADO")) + QStringLiteral("MATRICULA:") + etqT(etqC("MATRICULA")),
        QString(),
        QString(),
    };
    os::RawPort porta(etqUserIni("impressao", "portprint2", "LPT2"));
    etqAbre(porta);
    // Insurers whose FROMCONVENIO is 10 get one copy; the others, also those with no value, which
    // toInt turns into 0, get two.
    const int copias = tipoConvenio == 10 ? 1 : 2;
    for (int i = 0; i < copias; ++i)
        for (const QString& l : linhas) porta.writeLine(l);
    porta.close();
}

void simples(const std::function<void()>& layout)
{
    if (!etqPerguntaEtiqueta()) return;
    // The returned query isn't used, but the call is needed in both paths: the text below reads
    // the patient through etqP, and the layout callback finds the shared patient already on the
    // right row.
    etqPaciente();
    // Only the value 1 selects direct text. Any other value, or no key, hands the print to the
    // layout given by the caller, and nothing is printed if that is empty.
    if (etqUserIni("impressao", "modo", "") != QLatin1String("1")) {
        if (layout) layout();
        return;
    }
    const QString principal = etqC("PRINCIPAL");
    // For these two codes the date is left out, but its line is sent blank, so the label keeps its
    // eight lines and the next one starts at the same height.
    const bool semData = principal == QLatin1String("40808033") || principal == QLatin1String("32080050");
    const QStringList linhas{
        QString(),
        QString(),
        QStringLiteral("  ") + kEtqSI + etqT(etqEmpresa("RAZAOSOCIAL")).left(27) + kEtqSI,
        QString(),
        QStringLiteral("  Sr(a).: ") + kEtqSI + core::CompletaEspacos(core::RetiraAcentos(etqT(etqP("A_NOME"))), 50) + kEtqSI,
        QString(),
        semData ? QString()
                : QStringLiteral("  ") + kEtqSI + QStringLiteral("Data..: ") +
                      dataTexto(etqDataDe(etqCps(), "A_DATAFAT"), QStringLiteral("dd/MM/yyyy")) + kEtqSI,
        QString(),
    };
    os::RawPort porta(etqUserIni("impressao", "portprint2", "LPT2"));
    etqAbre(porta);
    for (const QString& l : linhas) porta.writeLine(l);
    porta.close();
}

void internadoTexto()
{
    const QString resposta = ui::inputBox(QStringLiteral("ETIQUETA PARA PACIENTE INTERNADO"), QStringLiteral("Informe a quantidade..."),
                                          QStringLiteral("10"))
                                 .value_or(QStringLiteral("10"))
                                 .trimmed();
    // An emptied box ends quietly, while cancelling goes on with 10 labels, because value_or puts
    // the default in place of the missing answer.
    if (resposta.isEmpty()) return;
    bool ok = false;
    const int quantidade = resposta.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(resposta));
        return;
    }
    if (quantidade <= 0) return;
    // Covers the patient, the bed query and the printing, so an error in any of them is shown in a
    // message and does not reach the caller.
    try {
        db::Query* pac = etqPaciente();
        QString leito, tipoLeito;
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringList{
                QStringLiteral("select OcupLeito2020.codleito leito, OcupLeito2020.leito a_nome, leitos.A_TIPO TipoLeito"),
                QStringLiteral("FROM OcupLeito2020(CURRENT_DATE, 'S')"),
                QStringLiteral("inner join leitos on (leitos.leito=OcupLeito2020.codleito)"),
                QStringLiteral("where OcupLeito2020.codigocps = :CPS"),
                QStringLiteral("ORDER BY OcupLeito2020.codleito asc")});
            q.setParam(QStringLiteral("CPS"), etqCodigo());
            q.open();
            // With several rows the first one, the lowest bed code, is used. With none, bed and
            // type stay empty and the label shows only the dash between them.
            if (!q.isEmpty()) {
                leito = db::columnText(&q, "A_NOME");
                static const QStringList tipos{QStringLiteral("U.T.I."),      QStringLiteral("Semi-Intensiva"), QStringLiteral("Apto. Simples"),
                                               QStringLiteral("Apto. Luxo"),  QStringLiteral("Enfermaria"),     QStringLiteral("Emergência"),
                                               QStringLiteral("Centro Cirurgico"), QStringLiteral("Day Hospital")};
                const int t = db::columnText(&q, "TIPOLEITO").toInt();
                // The types count from 1 and the list from 0: type 5 reads position 4,
                // "Enfermaria". The range test keeps a blank type, which toInt makes 0, and
                // unknown numbers from reading outside the list.
                if (t >= 1 && t <= 8) tipoLeito = tipos.at(t - 1);
            }
            q.close();
            // The query is closed before the commit, which acts on the shared transaction and
            // keeps it open for later reads.
            SGBD()->TransFatura->commitRetaining();
        }
        const QDate nasc = etqDataDe(pac, "NASC");
        const QDate hoje = QDate::currentDate();
        const QString idade = etqPar("idadecompleta") ? (nasc.isValid() ? core::IdadeExtenso(nasc, hoje) : QString())
                                                      : QString::number(core::CalculaIdade(nasc, hoje));
        const QString nome = etqT(etqP("A_NOME")).left(40);
        const QString leitoTexto = etqT(leito) + QStringLiteral("-") + tipoLeito;
        const QString dataCps = dataTexto(etqDataDe(etqCps(), "A_DATAFAT"), QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  CPS.:") +
                                etqCodigoTexto().left(9);
        const QString convIdade = etqT(etqNomeConvenio()).left(20) + QStringLiteral(" Idade:") + idade;
        const QString dr = etqT(etqC("NOMEMEDICO")).left(27);
        using core::CompletaEspacos;
        // Two columns of the same five lines for labels side by side. The left texts are padded
        // because the right ones are joined directly after them: without a constant width the
        // second label would start at a different place on each line.
        const QStringList esquerda{
            QStringLiteral("Nome.:") + CompletaEspacos(nome, 30),  QStringLiteral("Leito:") + CompletaEspacos(leitoTexto, 30),
            QStringLiteral("Data.:") + CompletaEspacos(dataCps, 30), QStringLiteral("Conv.:") + CompletaEspacos(convIdade, 30),
            QStringLiteral("Dr(a):") + CompletaEspacos(dr, 30),
        };
        const QStringList direita{
            QStringLiteral(" Nome.:") + CompletaEspacos(nome, 30),  QStringLiteral(" Leito:") + CompletaEspacos(leitoTexto, 29),
            QStringLiteral(" Data.:") + CompletaEspacos(dataCps, 30), QStringLiteral(" Conv.:") + CompletaEspacos(convIdade, 30),
            QStringLiteral(" Dr(a):") + CompletaEspacos(dr, 30),
        };
        os::RawPort porta(etqUserIni("impressao", "portprint2", "LPT2"));
        etqAbre(porta);
        // Each turn prints a row of two labels. A quantity of 5 gives i = 0, 2 and 4: two full
        // rows and one with the left label only.
        for (int i = 0; i < quantidade; i += 2) {
            // The last label of an odd quantity stands alone on its row.
            const bool par = i + 1 < quantidade;
            for (int l = 0; l < esquerda.size(); ++l) porta.writeLine(par ? esquerda.at(l) + direita.at(l) : esquerda.at(l));
            // Sent after each row, making six lines per row with the five of text; this count
            // keeps the rows in step with the paper.
            porta.writeLine(QStringLiteral(" "));
        }
        // Character 26 is SUB, the DOS end-of-file mark, sent once after the last row.
        porta.writeChar(26);
        porta.close();
    } catch (const std::exception& e) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Erro ao imprimir etiqueta\r") + QString::fromStdString(e.what()));
    }
}

void comprovanteLaboratorio()
{
    // The receipt uses the date of the attendance without asking. Name and sex are read from CPS1,
    // so the shared patient is not moved.
    const QDate data = etqDataDe(etqCps(), "A_DATAFAT");
    // Besides listing the benches, this call commits the shared transaction.
    const std::vector<BancadaLaudo> bancadas = etqBancadas(data);
    using core::CompletaEspacos;
    using core::RetiraAcentos;
    QStringList linhas{
        QString(kEtqSI),
        CompletaEspacos(RetiraAcentos(etqT(etqEmpresa("RAZAOSOCIAL"))), 45),
        CompletaEspacos(RetiraAcentos(etqT(etqEmpresa("ENDERECO"))), 45),
        CompletaEspacos(RetiraAcentos(etqT(etqEmpresa("BAIRRO") + QStringLiteral("-") + etqEmpresa("CIDADE") + QStringLiteral(" ") +
                                           etqEmpresa("UF"))),
                        45),
        QStringLiteral("Telefone: ") + etqT(etqEmpresa("TELEFONE")),
        core::RepeteTexto(QStringLiteral("="), 45),
        CompletaEspacos(QStringLiteral("SOLICITACAO DE EXAME DE LABORATORIO"), 45),
        QStringLiteral(" "),
        QStringLiteral("Nome..: ") + RetiraAcentos(etqT(etqC("A_NOME")).left(32)),
        QStringLiteral("Sexo..: ") + etqT(etqC("SEXO")),
        QStringLiteral("CPS...: ") + etqCodigoTexto() + QStringLiteral(" Data: ") + dataTexto(data, QStringLiteral("dd/MM/yyyy")),
        QStringLiteral("Matri.: ") + etqT(etqC("MATRICULA")),
        core::RepeteTexto(QStringLiteral("-"), 45),
    };
    // One query per bench, with the mnemonics in alphabetical order and one to a line. The bench
    // name is not printed, so the exams of different benches follow one another without a heading.
    for (const BancadaLaudo& b : bancadas) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("select distinct lab, bancada.bancada_descricao from cpslaudo2"),
                             QStringLiteral("inner join servicos on (servicos.codigoserv = cpslaudo2.codigoserv)"),
                             QStringLiteral("inner join bancadaexame on (servicos.a_codamb = bancadaexame.codigoamb)"),
                             QStringLiteral("inner join bancada on (bancada.bancada_codigo = bancadaexame.cod_bancada)"),
                             QStringLiteral("where cpslaudo2.codigocps2 = :LAUDO and (servicos.lab is not null) and bancada.bancada_descricao = :B"),
                             QStringLiteral("group by bancada.bancada_descricao, lab order by lab asc")});
        q.setParam(QStringLiteral("LAUDO"), b.laudo);
        q.setParam(QStringLiteral("B"), b.nome);
        q.open();
        for (q.first(); !q.eof(); q.next()) linhas << etqT(db::columnText(&q, "LAB"));
    }
    linhas << core::RepeteTexto(QStringLiteral("-"), 45) << QStringLiteral("Entrega de Resultado:")
           << QStringLiteral("Segunda a Quinta de 10:00 às 16:00") << QStringLiteral("Sexta-feira de 10:00 ás 15:00")
           << core::RepeteTexto(QStringLiteral("="), 45) << QStringLiteral("AMAR E SERVIR")
           << QStringLiteral("Tavrolin - Sistema de Atendimento Medico - versao ") + etqT(etqC("VERSAO"));
    // Blank lines that feed the end of the receipt out of the printer.
    for (int i = 0; i < 6; ++i) linhas << QString();
    // The port is opened only after every line is ready, so a query that fails leaves no
    // half-printed receipt.
    os::RawPort porta(etqUserIni("impressao", "portprint", "LPT1"));
    etqAbre(porta);
    for (const QString& l : linhas) porta.writeLine(l);
    porta.close();
}

}  // namespace etqatend
