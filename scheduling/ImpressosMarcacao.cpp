/*
 * Builds the printed papers of an appointment, as plain text lines for a printer port or file and
 * as laid-out report documents. The form classes share one path: their Documento methods read the
 * appointment with le and the company with leEmpresa, place items down a band by a running height
 * y, and return the laid-out report, which emite then exports, prints or previews. The text
 * vouchers take a Marcacao already read and go through gravaComprovante or documentoTexto. Reading
 * needs an open SGBD(), whose Fatura database and TransFatura transaction the queries here share.
 * The moment of issue comes in as agora, so the builders do not read the clock for it.
 */
#include "scheduling/ImpressosMarcacao.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <stdexcept>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace impmarc {

namespace {

// The column name must match the alias given in the SELECT, for instance M_TELEFONE and not
// TELEFONE, because the joined tables repeat several names.
QString impCampo(db::Query& q, const char* nome) { return db::columnText(&q, nome); }

// A missing column and a null both give 0, so callers cannot tell them from a stored 0. The forms
// rely on this: codes such as codigoPac, unidade and codigoProc are tested against 0 to mean
// "none".
int impInteiro(db::Query& q, const char* nome)
{
    db::Field* f = q.findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asInteger() : 0;
}

// The time part is dropped. A missing column or a null gives an invalid QDate, which impDataTexto
// prints as nothing and impIdade turns into age 0.
QDate impData(db::Query& q, const char* nome)
{
    db::Field* f = q.findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

// A date as the forms print it; a missing date prints nothing.
QString impDataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The text layouts choose their own width: 44 signs in the receipt and unit voucher, 46 in the
// plain text voucher.
QString impSep(int n) { return core::RepeteTexto(QStringLiteral("="), n); }

// The reference day is the caller's choice and changes the printed age: the vouchers pass the day
// of issue, the ECG form the appointment's day. Without a birth date the result is 0, so the
// vouchers print "0 anos" rather than leaving the age out.
int impIdade(const QDate& nasc, const QDate& ref) { return nasc.isValid() ? core::CalculaIdade(nasc, ref) : 0; }

// The logged-in user's printed name: nickname, else name; and registration.
struct ImpUsuario {
    // These stay empty when no user is logged in or the code is not found, and the forms then
    // print their labels with nothing after them.
    QString nome, apelido, matricula;
};
// Reads the user from USUARIOS at every call, with no cache. A session code that is empty or not a
// number becomes 0 through toInt and ends here without a query, as does a missing SGBD().
ImpUsuario impUsuarioLogado()
{
    ImpUsuario u;
    const int codigo = Sessao().UsuarioEmUso.toInt();
    if (!codigo || !SGBD()) return u;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, APELIDO, MATRICULA FROM USUARIOS WHERE CODIGO = :C"));
    q.setParam(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty()) return u;
    u.nome = impCampo(q, "A_NOME");
    u.apelido = impCampo(q, "APELIDO");
    u.matricula = impCampo(q, "MATRICULA");
    return u;
}

// The foot of the sheets prefers the nickname, whereas the authorisation's signature takes the
// full name directly from impUsuarioLogado.
QString impAtendente()
{
    const ImpUsuario u = impUsuarioLogado();
    return u.apelido.isEmpty() ? u.nome : u.apelido;
}

// The A4 heading of the sheets: logo, company, address, city, e-mail,
// telephone and CNPJ, and the title. With `recolhe` a pair whose value is
// empty leaves no label either.
double impCabecalhoA4(report::Band& b, double L, const Empresa& e, const QString& titulo, bool recolhe)
{
    using namespace report;
    // With a logo the text starts at 32, leaving a gap of 2 after the picture's width of 30.
    // Without one the text moves to the left edge.
    const double x = e.logo.isNull() ? 0 : 32;
    if (!e.logo.isNull()) b.addImage(0, 0, 30, 20, e.logo);
    const Font rot(QStringLiteral("Arial"), 7, true);
    const Font val(QStringLiteral("Arial"), 8);
    b.addLabel(x, 0, L - x, 6, e.razaoSocial, Font(QStringLiteral("Arial"), 12, true));
    b.addLabel(x, 7, 18, 4, QStringLiteral("Endereço:"), rot);
    b.addLabel(x + 18, 7, L - x - 80, 4, e.endereco, val);
    b.addLabel(x, 11, 18, 4, QStringLiteral("Cidade..:"), rot);
    // The slash is dropped only when both parts are empty: city "Recife" with state "PE" gives
    // "Recife/PE", and a city without a state still keeps its slash.
    const QString cidade = e.cidade.isEmpty() && e.uf.isEmpty() ? QString() : e.cidade + QLatin1Char('/') + e.uf;
    b.addLabel(x + 18, 11, L - x - 80, 4, cidade, val);
    // The recolhe rule lives in this helper, so it reaches the e-mail, the telephone and the CNPJ.
    // The address and city labels above are added directly and stay even when their values are
    // empty. The value's width is largura less the label's, so largura is the width of the whole
    // pair.
    const auto par = [&](double px, double py, double wr, const QString& rotulo, const QString& valor, double largura = 60) {
        if (recolhe && valor.isEmpty()) return;
        b.addLabel(px, py, wr, 4, rotulo, rot);
        b.addLabel(px + wr, py, largura - wr, 4, valor, val);
    };
    // The e-mail's line has nothing at its right.
    par(x, 15, 18, QStringLiteral("E-mail..:"), e.email, L - x);
    par(L - 60, 7, 16, QStringLiteral("Telefone:"), e.telefone);
    par(L - 60, 11, 16, QStringLiteral("CNPJ:"), e.cnpj);
    // The title and the rule under it sit at fixed heights, so a collapsed pair leaves a gap and
    // does not pull them up. The returned 30 is the height used; the callers make their header
    // band 31 high to hold it.
    b.addLabel(0, 21, L, 7, titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    b.addShape(0, 28.5, L, 0.4, ShapeType::HorizontalLine);
    return 30;
}

// The foot of the sheets: supplier text, attendant, date, time, page, form.
void impRodapeA4(report::Report& r, double L, const QString& rodape1, const QString& rodape2, bool atendente,
                 const QString& nomeForm)
{
    using namespace report;
    // Being a page footer band, it is independent of the y cursor of the body, so the forms can
    // add it last, after they have fixed the height of their detail band.
    Band& p = r.addBand(BandType::PageFooter, 9);
    const Font f(QStringLiteral("Arial"), 7);
    p.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    p.addLabel(0, 1, L / 2, 3.5, rodape1, f);
    if (!rodape2.isEmpty()) p.addLabel(0, 4.5, L / 2, 3.5, rodape2, f);
    // Asking for the attendant costs a query on USUARIOS, made only when the form wants the name.
    // The label takes the quarter of the width after the middle, and the page number starts at L -
    // 45, so a much wider label would run towards it.
    if (atendente) p.addLabel(L / 2, 1, L / 4, 3.5, QStringLiteral("Atendente: ") + impAtendente(), f);
    p.addSystemData(L / 2, 4.5, 20, 3.5, SystemData::Date).setFont(f);
    p.addSystemData(L / 2 + 20, 4.5, 15, 3.5, SystemData::Time).setFont(f);
    p.addSystemData(L - 45, 1, 25, 3.5, SystemData::PageNumber, QStringLiteral("Página %1")).setFont(f);
    p.addLabel(L - 45, 4.5, 45, 3.5, nomeForm, f).setAlign(Align::Right);
}

// The place block of the voucher and the authorisation: the unit, the
// company, or the insurer.
struct ImpLocal {
    // Filled as one block by impLocal, so that the forms print a place without knowing which of
    // the three sources it came from.
    QString nome, endereco, bairro, telefone;
};
// The order of the tests is the rule: an appointment with a business unit shows the unit whatever
// the flags say; then daEmpresa chooses the company; otherwise the insurer is shown. With
// telefoneMascarado the insurer's name and address go with the company's district and telephone.
// The slip passes its flag from a parameter and masks the telephone, while the authorisation
// passes false for both and so shows the unit or the insurer's own data.
ImpLocal impLocal(const Marcacao& m, const Empresa& e, bool daEmpresa, bool telefoneMascarado)
{
    ImpLocal l;
    if (m.unidade) {
        l.nome = m.undNome;
        l.endereco = m.undLogradouro + QStringLiteral(", ") + m.undNumeroCompl;
        l.bairro = m.undBairro;
        l.telefone = m.undTelefone;
    } else if (daEmpresa) {
        l.nome = e.apelido;
        l.endereco = e.endereco;
        l.bairro = e.bairro;
        l.telefone = e.telefone;
    } else {
        l.nome = m.convNome;
        l.endereco = m.convEndereco;
        l.bairro = telefoneMascarado ? e.bairro : m.convBairro;
        l.telefone = telefoneMascarado ? e.telefone : m.convTelefone1;
    }
    return l;
}

}  // namespace

// Reads the appointment with what the forms print about it, in one statement, and its additional
// procedures in a second one. An unknown number gives back a default Marcacao, not an error, and
// the forms would then be laid out with empty values. The other tables come by LEFT JOIN, so an
// appointment without a registered patient, doctor, unit or insurer is still found, with those
// fields empty or 0.
Marcacao le(int numero)
{
    Marcacao m;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Names that occur in more than one table get an alias (M_TELEFONE, P_TELEFONE, P_NUMERO,
    // P_OBS, UND_NOME), and the reads below depend on these aliases. UNIDADENEGOCIO is joined
    // twice, as UN for the attending unit and US for the requesting one. The user's name comes
    // from USER2 when that user is found with a name, otherwise from CODIGO.
    q.setSql(QStringList{
        QStringLiteral("SELECT M.NUMERO, M.A_MEDICOS, M.DATA, M.HORA, M.STATUS, M.CODIGOPAC, M.PACIENTE, M.OBSERVACAO, "
                       "M.TELEFONE AS M_TELEFONE, M.TELEFONEAUX, M.CONFIRMADO, M.CONVENIO, M.CODIGOAMB, M.GRUPOSUS, "
                       "M.CODIGOPROC, M.UNIDADENEGOCIO, M.UNIDADENEGOCIO_SOLICITANTE, M.VERSAO1,"),
        QStringLiteral("S.A_NOME AS NOMEPROC, S.A_TIPO, COALESCE(U2.A_NOME, U1.A_NOME) AS USUARIO,"),
        QStringLiteral("P.A_NOME AS PAC_NOME, P.SEXO, P.CIVIL, P.MATRICULA, P.IDENTIDADE, P.CARTAO, P.SEGURADO, "
                       "P.TELEFONE AS P_TELEFONE, P.CELULAR, P.ENDERECO, P.NUMERO AS P_NUMERO, P.BAIRRO, P.CIDADE, P.UF, "
                       "P.NATURALIDADE, P.PAI, P.MAE, P.OBSERVACAO AS P_OBS, P.NASC,"),
        QStringLiteral("MD.A_NOME AS MEDICO_NOME, E.NOME AS ESPECIALIDADE,"),
        QStringLiteral("UN.NOME AS UND_NOME, UN.UND_UF, UN.UND_CIDADE, UN.UND_BAIRRO, UN.UND_LOGRADOURO, UN.UND_NUMERO_COMPL, "
                       "UN.UND_TELEFONE, US.NOME AS UND_SOLICITANTE,"),
        QStringLiteral("C.A_NOME AS CONV_NOME, C.ENDERECO AS CONV_ENDERECO, C.BAIRRO AS CONV_BAIRRO, C.TELEFONE1, "
                       "C.FROMCONVENIO, C.EMPRESA AS CONV_EMPRESA"),
        QStringLiteral("FROM MARCACAO M"),
        QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = M.CODIGOPROC)"),
        QStringLiteral("LEFT JOIN USUARIOS U1 ON (U1.CODIGO = M.CODIGO) LEFT JOIN USUARIOS U2 ON (U2.CODIGO = M.USER2)"),
        QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN MEDICOS MD ON (MD.A_MEDICOS = M.A_MEDICOS) LEFT JOIN ESPECIALIDADE E ON (E.CODESP = MD.ESPECIAL)"),
        QStringLiteral("LEFT JOIN UNIDADENEGOCIO UN ON (UN.CODIGO = M.UNIDADENEGOCIO) "
                       "LEFT JOIN UNIDADENEGOCIO US ON (US.CODIGO = M.UNIDADENEGOCIO_SOLICITANTE)"),
        QStringLiteral("LEFT JOIN CONVENIO C ON (C.CONVENIO = M.CONVENIO)"),
        QStringLiteral("WHERE M.NUMERO = :NUMERO")});
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty()) return m;
    m.numero = impInteiro(q, "NUMERO");
    m.medico = impInteiro(q, "A_MEDICOS");
    m.data = impData(q, "DATA");
    // A null hour leaves m.hora invalid; the forms test isValid before printing it, since midnight
    // is a valid time and cannot stand for "no hour".
    if (db::Field* h = q.findField(QStringLiteral("HORA")); h && !h->isNull()) m.hora = h->value().toTime();
    m.status = impInteiro(q, "STATUS");
    m.codigoPac = impInteiro(q, "CODIGOPAC");
    // The name kept on the appointment itself. It is separate from pacNome, read further down from
    // the patient's record, which is empty when the appointment has no matching patient.
    m.paciente = impCampo(q, "PACIENTE");
    m.observacao = impCampo(q, "OBSERVACAO");
    // Telephones are formatted once, here, so the forms can print them as they are.
    m.telefone = core::TelefoneFormatado(impCampo(q, "M_TELEFONE"));
    m.telefoneAux = core::TelefoneFormatado(impCampo(q, "TELEFONEAUX"));
    m.confirmado = impCampo(q, "CONFIRMADO");
    m.convenio = impInteiro(q, "CONVENIO");
    m.codigoAmb = impCampo(q, "CODIGOAMB");
    m.grupoSus = impCampo(q, "GRUPOSUS");
    m.codigoProc = impInteiro(q, "CODIGOPROC");
    m.nomeProc = impCampo(q, "NOMEPROC");
    m.tipoProc = impCampo(q, "A_TIPO");
    m.unidade = impInteiro(q, "UNIDADENEGOCIO");
    m.unidadeSolicitante = impInteiro(q, "UNIDADENEGOCIO_SOLICITANTE");
    m.versao1 = impCampo(q, "VERSAO1");
    m.usuario = impCampo(q, "USUARIO");
    m.pacNome = impCampo(q, "PAC_NOME");
    m.sexo = impCampo(q, "SEXO");
    m.civil = impCampo(q, "CIVIL");
    m.matricula = impCampo(q, "MATRICULA");
    m.identidade = impCampo(q, "IDENTIDADE");
    m.cartao = impCampo(q, "CARTAO");
    m.segurado = impCampo(q, "SEGURADO");
    m.pacTelefone = core::TelefoneFormatado(impCampo(q, "P_TELEFONE"));
    m.celular = core::TelefoneFormatado(impCampo(q, "CELULAR"));
    m.endereco = impCampo(q, "ENDERECO");
    m.numeroCasa = impCampo(q, "P_NUMERO");
    m.bairro = impCampo(q, "BAIRRO");
    m.cidade = impCampo(q, "CIDADE");
    m.uf = impCampo(q, "UF");
    m.naturalidade = impCampo(q, "NATURALIDADE");
    m.pai = impCampo(q, "PAI");
    m.mae = impCampo(q, "MAE");
    m.pacObs = impCampo(q, "P_OBS");
    m.nasc = impData(q, "NASC");
    m.medicoNome = impCampo(q, "MEDICO_NOME");
    m.especialidade = impCampo(q, "ESPECIALIDADE");
    m.undNome = impCampo(q, "UND_NOME");
    m.undUf = impCampo(q, "UND_UF");
    m.undCidade = impCampo(q, "UND_CIDADE");
    m.undBairro = impCampo(q, "UND_BAIRRO");
    m.undLogradouro = impCampo(q, "UND_LOGRADOURO");
    m.undNumeroCompl = impCampo(q, "UND_NUMERO_COMPL");
    m.undTelefone = core::TelefoneFormatado(impCampo(q, "UND_TELEFONE"));
    m.undSolicitante = impCampo(q, "UND_SOLICITANTE");
    m.convNome = impCampo(q, "CONV_NOME");
    m.convEndereco = impCampo(q, "CONV_ENDERECO");
    m.convBairro = impCampo(q, "CONV_BAIRRO");
    m.convTelefone1 = core::TelefoneFormatado(impCampo(q, "TELEFONE1"));
    m.fromConvenio = impCampo(q, "FROMCONVENIO");
    m.convEmpresa = impInteiro(q, "CONV_EMPRESA");

    // The additional procedures need their own query: joined to the statement above they would
    // multiply its single row. The ORDER BY fixes the sequence in which the vouchers and the
    // authorisation list them. PROCEDIEMNTO is the column's real spelling in this statement and
    // must be the same in the read below.
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT MP.ID_SERVICO, MP.PROCEDIEMNTO, S.A_NOME, S.A_TIPO FROM MARCACAO_PROC MP "
                            "LEFT JOIN SERVICOS S ON (S.CODIGOSERV = MP.ID_SERVICO) "
                            "WHERE MP.ID_MARCACAO = :NUMERO ORDER BY MP.ID_MARCACAOPROC"));
    p.setParam(QStringLiteral("NUMERO"), numero);
    for (p.open(); !p.eof(); p.next())
        m.extras << ProcExtra{impInteiro(p, "ID_SERVICO"), impCampo(p, "PROCEDIEMNTO"), impCampo(p, "A_NOME"), impCampo(p, "A_TIPO")};
    return m;
}

// Code 0 is passed on as an empty text and not as "0". This also covers an insurer with no company
// linked, since le gives convEmpresa 0 for a null.
Empresa leEmpresa(int codigo)
{
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, codigo ? QString::number(codigo) : QString());
}

// Gathers the collection instructions of one service: material, temperature, result and remark, in
// that order. An unknown service or one with none of these filled gives an empty text, which
// impLinhasComuns uses to leave out the "Orientações" line.
QString descricaoColetaServico(int codigoserv)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT S.TEMPERATURA, MC.NOME, S.RESULTADO, S.OBSERVACAO FROM SERVICOS S "
                            "LEFT JOIN MATCOLETA MC ON (MC.INDICE = S.MATCOLETA) WHERE S.CODIGOSERV = :C"));
    q.setParam(QStringLiteral("C"), codigoserv);
    q.open();
    if (q.isEmpty()) return {};
    QString r;
    // A value of blanks counts as empty, so a label does not appear without its text.
    const auto parte = [&r](const QString& rotulo, const QString& valor) {
        if (!valor.trimmed().isEmpty()) r += rotulo + valor.trimmed();
    };
    parte(QStringLiteral("Material de Coleta: "), impCampo(q, "NOME"));
    parte(QStringLiteral("Temperatura da Amostra: "), impCampo(q, "TEMPERATURA"));
    parte(QStringLiteral("Resultado: "), impCampo(q, "RESULTADO"));
    parte(QStringLiteral("Obs.:"), impCampo(q, "OBSERVACAO"));
    return r;
}

// The group, when there is one, goes straight before the code with no separator: group "02", code
// "123" and name "EXAME" give "02123-EXAME", completed to 47; without the group "123-EXAME" is
// completed to 50. The slip trims the result again, because there the filling would only widen the
// memo's text.
QString textoProcedimento(const QString& grupo, const QString& codigo, const QString& nome)
{
    return grupo.isEmpty() ? core::CompletaEspacos(codigo + QLatin1Char('-') + nome, 50)
                           : core::CompletaEspacos(grupo + codigo + QLatin1Char('-') + nome, 47);
}

// The comparison is between texts, which works because "hh" gives two digits: 09:30 gives "09" and
// falls before "12", while 12:00 gives "12" and goes to the afternoon. An invalid time gives an
// empty text, which also sorts before "12" and so gets the morning window.
QString janelaChegada(const QTime& hora)
{
    return hora.toString(QStringLiteral("hh")) < QLatin1String("12") ? QStringLiteral("das 07:00 as 09:00")
                                                                      : QStringLiteral("das 13:00 as 14:30");
}

// Looks up when the doctor starts on that weekday, in the morning or the afternoon, and returns it
// as "hh:mm". The result is empty when there is no doctor or date, no such doctor, no quantity for
// that period or no readable start, so the caller must be ready for an empty text.
QString chegadaPelaAgenda(int medico, const QDate& dia, const QTime& hora)
{
    // Monday comes first because QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday. The
    // names are stems of column names in MEDICOS, hence without accents; they are not text for
    // display.
    static const char* const dias[] = {"SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SABADO", "DOMINGO"};
    if (!medico || !dia.isValid()) return {};
    // The date was checked above because dayOfWeek gives 0 for an invalid one, and the index would
    // then be -1.
    const QString d = QLatin1String(dias[dia.dayOfWeek() - 1]);
    // Here the morning lasts until 12:59, unlike janelaChegada, which turns at 12:00. A Tuesday at
    // 12:30 therefore reads TERCA2 and TERCAH, and one at 14:00 reads TERCA2T and TERCAHT.
    const bool manha = hora.toString(QStringLiteral("hh")) < QLatin1String("13");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Column names come from the program's own weekday list.
    q.setSql(QStringLiteral("SELECT %1 AS QTDE, %2 AS INICIO FROM MEDICOS WHERE A_MEDICOS = :M")
                 .arg(d + (manha ? QStringLiteral("2") : QStringLiteral("2T")), d + (manha ? QStringLiteral("H") : QStringLiteral("HT"))));
    q.setParam(QStringLiteral("M"), medico);
    q.open();
    if (q.isEmpty() || impCampo(q, "QTDE").isEmpty()) return {};
    db::Field* f = q.findField(QStringLiteral("INICIO"));
    if (!f || f->isNull()) return {};
    // The type of the value decides how the hour is taken out. For anything but a time or a
    // timestamp the first five characters are parsed, so "08:30:00" becomes 08:30; a text that
    // does not fit gives an invalid time and, below, an empty result.
    const QVariant v = f->value();
    // The afternoon starts are stored as timestamps, the mornings as times.
    const QTime t = v.typeId() == QMetaType::QTime       ? v.toTime()
                    : v.typeId() == QMetaType::QDateTime ? v.toDateTime().time()
                                                         : QTime::fromString(v.toString().left(5), QStringLiteral("hh:mm"));
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// Joins the portal's address, the appointment's number and the company's CNPJ into the text of the
// QR code. The number follows "rm=", and the CNPJ stands after the "&" with no name of its own, so
// a reader of the address depends on this order.
QString textoQrCode(const QString& portal, int numero, const QString& cnpj)
{
    // Closing slashes are removed before the path adds its own, so a base written with one, two or
    // no slashes at the end gives the same address.
    QString base = portal.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QStringLiteral("/pac.asp?rm=") + QString::number(numero) + QLatin1Char('&') + cnpj;
}

namespace {

// The lines both the receipt and the unit voucher share, down to the
// booking user.
QStringList impLinhasComuns(const Marcacao& m, const QDateTime& agora, const QString& nomePaciente)
{
    // The patient's name is a parameter because the two papers differ in it: the receipt passes
    // pacNome, from the patient's record, and the unit voucher passes paciente, the name on the
    // appointment. The rest of the block comes from m, and the day and time of issue from agora.
    QStringList l;
    l << QStringLiteral("Comprovante de Agendamento Nº ") + QString::number(m.numero) << impSep(44)
      << QStringLiteral("Atendimento: ") + impDataTexto(m.data)
      << QStringLiteral("Horário: ") + (m.hora.isValid() ? m.hora.toString(QStringLiteral("hh:mm")) : QString()) << impSep(44)
      << QStringLiteral("Profissional: ") + m.medicoNome << QString() << QStringLiteral("***OBS.:ATENDIMENTO POR ORDEM DE CHEGADA***")
      << QStringLiteral("Especialidade: ") + m.especialidade
      << QStringLiteral("Procedimento: ") + m.grupoSus + m.codigoAmb + QLatin1Char('-') + m.nomeProc;
    // Without a procedure code the query is spared. For the additional procedures below it runs
    // once for each, so the number of queries grows with m.extras.
    const QString coleta = m.codigoProc ? descricaoColetaServico(m.codigoProc) : QString();
    if (!coleta.isEmpty()) l << QStringLiteral("Orientações: ") + coleta;
    for (const ProcExtra& p : m.extras) {
        // The fourteen spaces are the length of "Procedimento: ", so in a fixed-width font the
        // additional codes line up under the main one.
        l << QString(14, QLatin1Char(' ')) + p.codigo + QLatin1Char('-') + p.nome;
        const QString c = descricaoColetaServico(p.servico);
        if (!c.isEmpty()) l << QStringLiteral("Orientações: ") + c;
    }
    l << QStringLiteral("Observações: ") + m.observacao << impSep(44) << QStringLiteral("Paciente:") + nomePaciente
      << QStringLiteral("Data de Nascimento:") + impDataTexto(m.nasc) + QStringLiteral(" - ") +
             QString::number(impIdade(m.nasc, agora.date())) + QStringLiteral(" anos ") + QStringLiteral("Sexo:") + m.sexo
      << QStringLiteral("CNS:") + m.matricula << QStringLiteral("Identidade:") + m.identidade << impSep(44)
      << QStringLiteral("Unidade de Atendimento: ") + m.undNome << QStringLiteral("Endereço:") + m.undLogradouro + QLatin1Char(',');
    // The address is split over several lines, and the number's line is left out when empty so
    // that no lone comma is printed.
    if (!m.undNumeroCompl.isEmpty()) l << m.undNumeroCompl + QLatin1Char(',');
    l << m.undBairro + QLatin1Char(',') << m.undCidade + QLatin1Char('-') + m.undUf
      << QStringLiteral("Telefone:") + m.undTelefone << impSep(44) << QStringLiteral("Agendado por.:") + m.usuario
      << QStringLiteral("Data da Marcação.:") + impDataTexto(agora.date()) + QStringLiteral(" Hora:") +
             agora.time().toString(QStringLiteral("hh:mm:ss"));
    return l;
}

}  // namespace

// The receipt as text lines, which TRelComprovanteMarcacao puts in its memo. The requesting unit
// appears only when the appointment has one; comprovanteUnidade prints its label in either case.
QStringList linhasRecibo(const Marcacao& m, const QDateTime& agora)
{
    QStringList l = impLinhasComuns(m, agora, m.pacNome);
    if (!m.undSolicitante.isEmpty()) l << QStringLiteral("Unidade Solicitante: ") + m.undSolicitante;
    l << impSep(44) << QStringLiteral("KORVANTELO-Brenvoldt");
    return l;
}

QStringList comprovanteUnidade(const Marcacao& m, const QDateTime& agora)
{
    QStringList l = impLinhasComuns(m, agora, m.paciente);
    l << impSep(44) << QStringLiteral("Unidade Solicitante: ") + m.undSolicitante << QStringLiteral("KORVANTELO-Brenvoldt");
    // Seven empty lines close the voucher; when it goes through bytesComprovante each becomes a
    // bare line end, which moves the paper on after the last printed line.
    for (int i = 0; i < 7; ++i) l << QString();
    return l;
}

// The plain voucher, in lines meant for a fixed-width printer. With personalizada the hour of the
// appointment gives way to o.chegada, which the caller must have filled, and the notice about
// order of arrival is added; otherwise the appointment's hour is printed, or nothing after the
// label if it is invalid. With pontualidade a request to come 15 minutes earlier is added.
QStringList comprovanteTexto(const Marcacao& m, const OpcoesTexto& o, const QDateTime& agora)
{
    QStringList l;
    l << core::CompletaEspacos(core::RetiraAcentos(o.razaoSocial), 50)
      << core::CompletaEspacos(QStringLiteral("Sistema de Gerenciamento Ambulatorial"), 50)
      << core::CompletaEspacos(QStringLiteral("Comprovante de Agendamento No ") + QString::number(m.numero), 50) << impSep(46)
      << QStringLiteral("Atendimento: ") + impDataTexto(m.data)
      << (o.personalizada ? QStringLiteral("Horario de chegada: ") + o.chegada
                          : QStringLiteral("Horario: ") + (m.hora.isValid() ? m.hora.toString(QStringLiteral("hh:mm")) : QString()))
      << QStringLiteral("Medico......: ") + m.medicoNome
      << QStringLiteral("Observacao..: ") + core::CompletaEspacos(core::RetiraAcentos(m.observacao), 50);
    if (o.personalizada) l << QStringLiteral("*** OBS.: ATENDIMENTO POR ORDEM DE CHEGADA. ***");
    l << QStringLiteral("Procedimento: ") + textoProcedimento(m.grupoSus, m.codigoAmb, m.nomeProc) << impSep(46)
      << QStringLiteral("Nome:") + core::CompletaEspacos(core::RetiraAcentos(m.paciente), 50)
      << QStringLiteral("Nasc:") + impDataTexto(m.nasc) + QStringLiteral(" - ") + QString::number(impIdade(m.nasc, agora.date())) +
             QStringLiteral(" anos ") + QStringLiteral("Sexo:") + m.sexo
      << QStringLiteral("Doc.:") + m.matricula << QStringLiteral("CI..:") + m.identidade << impSep(46)
      << QStringLiteral("Agendado por.:") + m.usuario
      << QStringLiteral("Dt. Marcação.:") + impDataTexto(agora.date()) + QStringLiteral(" Hora:") + agora.time().toString(QStringLiteral("hh:mm:ss"))
      << QStringLiteral("Hora Marcação:") + agora.time().toString(QStringLiteral("hh:mm:ss"));
    if (o.pontualidade) l << QStringLiteral("OBSERVAÇÃO: Favor comparecer 15 minutos antes.");
    l << core::RepeteTexto(QStringLiteral("-"), 46) << QStringLiteral("KORVANTELO-Brenvoldt-") + m.versao1;
    // Fourteen empty lines here, twice the unit voucher's, so the two texts feed different lengths
    // of paper when printed raw.
    for (int i = 0; i < 14; ++i) l << QString();
    return l;
}

// Turns the lines into the bytes sent to the printer or file. The text conversion is done line by
// line and CR LF is added afterwards, also after the last line, so a raw printer returns to the
// margin and the empty closing lines still feed paper.
QByteArray bytesComprovante(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas) b += os::RawPrinter::ansi(os::RawPrinter::dataText(l)) + "\r\n";
    return b;
}

// The pattern is tied to both ends, so a port's name must be the whole text: "lpt1", " COM3 " and
// "PRN" are ports, while "C:\saida\COM1.txt" is a file. The digits are optional, and case and
// outer blanks do not matter.
bool ehPorta(const QString& nome)
{
    static const QRegularExpression porta(QStringLiteral("^(LPT|COM|PRN)\\d*$"), QRegularExpression::CaseInsensitiveOption);
    return porta.match(nome.trimmed()).hasMatch();
}

// Chooses between the raw printer and a file by the name alone. A file is replaced, not appended
// to. Failures to open or write it are thrown as std::runtime_error with a message in UTF-8, so
// the caller has to catch them.
void gravaComprovante(const QString& porta, const QStringList& linhas)
{
    // The bytes are made before the file is opened, so an existing file is not truncated until the
    // new content is ready.
    const QByteArray bytes = bytesComprovante(linhas);
    if (ehPorta(porta)) {
        os::RawPrinter::send(porta.trimmed().toUpper(), bytes);
        return;
    }
    QFile f(porta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o comprovante em %1: %2").arg(porta, f.errorString()).toStdString());
    // A write of fewer bytes than asked counts as a failure too, not just the -1 of an error.
    if (f.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o comprovante em %1: %2").arg(porta, f.errorString()).toStdString());
}

// ---- the forms

report::Document documentoTexto(const QStringList& linhas)
{
    using namespace report;
    // The voucher's lines become one memo on a narrow page. The band starts at 10 and stretches
    // with the text, so the number of lines need not be known here. Courier New keeps the columns
    // that the text layouts build with spaces.
    Report r;
    r.title = QStringLiteral("Comprovante de Marcacao");
    r.setCustomPage(80.0, 297.0, Orientation::Portrait, {4.0, 3.0, 3.0, 10.0});
    Band& b = r.addBand(BandType::Title, 10);
    b.autoStretch = true;
    b.addMemo(0, 0, r.page().bodyWidth(), 5, linhas.join(QLatin1Char('\n'))).setFont(Font(QStringLiteral("Courier New"), 7));
    return r.layout();
}

report::Document TPacMarcacao::Documento(int numero, const QDateTime& agora)
{
    using namespace report;
    // The slip is laid out from top to bottom with y as the cursor: an item is placed at y and the
    // cursor then moves by the height reserved for it. A new line must move y as well, or it
    // prints over the next one.
    const Marcacao m = le(numero);
    const Empresa e = leEmpresa();
    Report r;
    r.title = QRLabel12;
    r.setCustomPage(78.6, 177.0, Orientation::Portrait, {4.0, 3.0, 3.0, 10.0});
    const double L = r.page().bodyWidth();
    const Font f8(QStringLiteral("Arial"), 8);
    const Font f8b(QStringLiteral("Arial"), 8, true);
    // A name or an address too long for the slip's width takes a second
    // line, and what follows moves down.
    Band& b = r.addBand(BandType::Title, 170);
    b.autoStretch = true;
    double y = 0;
    b.addLabel(0, y, L, 6, QRLabel12, Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    y += 7;
    b.addLabel(0, y, L, 4, e.razaoSocial, f8b);
    y += 4;
    b.addLabel(0, y, L, 4, e.endereco, f8);
    y += 4;
    b.addLabel(0, y, 11, 4, QStringLiteral("Bairro:"), f8b);
    b.addLabel(11, y, L - 38, 4, e.bairro, f8);
    b.addLabel(L - 27, y, 27, 4, e.telefone, f8);
    y += 4;
    // The free text takes no room when empty; with it the rest of the slip starts 9 lower.
    if (!w_texto1.isEmpty()) {
        b.addMemo(0, y, L, 8, w_texto1).setFont(f8);
        y += 9;
    }
    b.addShape(0, y + 0.5, L, 0.3, ShapeType::HorizontalLine);
    y += 2;
    b.addLabel(0, y, 15, 4, QStringLiteral("Chave nº"), f8b);
    b.addLabel(15, y, L - 15, 4, QString::number(m.numero), Font(QStringLiteral("Arial"), 9, true));
    // Both branches below print on this same line, and the single step of 5 after them serves
    // both, so the place block starts at the same height with either.
    y += 5;
    // With the municipal switch, an insurer other than the public system
    // shows the municipal insurer instead of date and time.
    const bool prefeitura = ChaveInstalacao(QStringLiteral("ComprovanteMarcPrefeitura")) && m.fromConvenio != QLatin1String("10");
    if (prefeitura) {
        b.addLabel(0, y, L, 4, QStringLiteral("Convênio: Prefeitura Municipal"), f8b);
    } else {
        b.addLabel(0, y, 10, 4, QStringLiteral("Data:"), f8b);
        b.addLabel(10, y, 22, 4, impDataTexto(m.data), f8);
        b.addLabel(34, y, 10, 4, QStringLiteral("Hora:"), f8b);
        b.addLabel(44, y, 20, 4, m.hora.isValid() ? m.hora.toString(QStringLiteral("hh:mm")) : QString(), f8);
    }
    y += 5;
    // The parameter matters only for an appointment without a unit, as impLocal looks at the unit
    // first. With "S" the company's data are printed, with another value the insurer's.
    const ImpLocal local = impLocal(m, e, LeParametro(QStringLiteral("DadosdaEmpresaComp")) == QLatin1String("S"), true);
    b.addLabel(0, y, 10, 4, QStringLiteral("Local:"), f8b);
    b.addLabel(10, y, L - 10, 4, local.nome, f8);
    y += 4;
    b.addLabel(0, y, L, 4, local.endereco, f8);
    y += 4;
    b.addLabel(0, y, 11, 4, QStringLiteral("Bairro:"), f8b);
    b.addLabel(11, y, L - 11, 4, local.bairro, f8);
    y += 4;
    b.addLabel(0, y, 15, 4, QStringLiteral("Telefone:"), f8b);
    b.addLabel(15, y, L - 15, 4, local.telefone, f8);
    y += 5;
    b.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    y += 1.5;
    b.addLabel(0, y, 20, 4, QStringLiteral("Profissional:"), f8b);
    // A name set on the form object takes precedence over the one read from the appointment; the
    // speciality below follows the same rule.
    b.addLabel(20, y, L - 20, 4, w_Profissional.isEmpty() ? m.medicoNome : w_Profissional, f8);
    y += 4;
    b.addLabel(0, y, L, 4, w_Especialidade.isEmpty() ? m.especialidade : w_Especialidade, f8);
    y += 4;
    b.addLabel(0, y, 18, 4, QStringLiteral("Prontuário:"), f8b);
    b.addLabel(18, y, L - 18, 4, m.codigoPac ? QString::number(m.codigoPac) : QString(), f8);
    y += 4;
    // The name in the patient's record is preferred; an appointment without a registered patient
    // falls back to the name written on it.
    b.addMemo(0, y, L, 9, m.pacNome.isEmpty() ? m.paciente : m.pacNome).setFont(Font(QStringLiteral("Arial"), 10, true));
    y += 9;
    b.addLabel(0, y, 9, 4, QStringLiteral("Nasc:"), f8b);
    b.addLabel(9, y, 20, 4, impDataTexto(m.nasc), f8);
    b.addLabel(31, y, 8, 4, QStringLiteral("Doc."), f8b);
    b.addLabel(39, y, L - 39, 4, m.matricula, f8);
    y += 4;
    // The switch hides the procedure but not its room: y moves by 9 outside the test, so the lines
    // below keep their height in both layouts.
    if (!ChaveInstalacao(QStringLiteral("MarcacaoLayoutClinica"))) {
        b.addLabel(0, y, 22, 4, QStringLiteral("Procedimento:"), f8b);
        b.addMemo(0, y + 4, L, 4, textoProcedimento(m.grupoSus, m.codigoAmb, m.nomeProc).trimmed()).setFont(f8);
    }
    y += 9;
    b.addLabel(0, y, 22, 4, QStringLiteral("Agendador por:"), f8b);
    b.addLabel(22, y, L - 22, 4, m.usuario, f8);
    y += 4;
    b.addLabel(0, y, 22, 4, QStringLiteral("Autorizado em:"), f8b);
    b.addLabel(22, y, L - 22, 4,
               impDataTexto(agora.date()) + QStringLiteral(" as ") + agora.time().toString(QStringLiteral("hh:mm:ss")), f8);
    y += 4;
    b.addLabel(0, y, L, 4, QStringLiteral("KORVANTELO-Brenvoldt-") + m.versao1, Font(QStringLiteral("Arial"), 6));
    y += 5;
    // Made here from the appointment's address: no patient data leaves the workstation.
    b.addBarcode((L - 26.5) / 2, y, 26.5, 26.5, BarcodeType::QrCode, textoQrCode(portal, m.numero, e.cnpj));
    // The 170 given when the band was made was provisional; here it becomes the height really
    // used, the code's 26.5 and a margin of 1.5. Without the free text y is 96.5 at this point and
    // the band 124.5 high, and with it 105.5 and 133.5.
    b.height = y + 28;
    return r.layout();
}

report::Document TRelComprovanteMarcacao::Documento(int numero, const QDateTime& agora)
{
    using namespace report;
    // The receipt's text length varies with procedures and instructions, so it stands in a
    // stretching title band, and the bar code goes in a child band that follows it. In the title
    // band itself the bar code would need a fixed height and a long text could run over it.
    const Marcacao m = le(numero);
    const Empresa e = leEmpresa();
    Report r;
    r.title = QStringLiteral("Comprovante de Marcação");
    r.setCustomPage(80.0, 297.0, Orientation::Portrait, {4.0, 3.0, 3.0, 10.0});
    const double L = r.page().bodyWidth();
    Band& t = r.addBand(BandType::Title, 24);
    t.autoStretch = true;
    t.addLabel(0, 0, L, 7, QStringLiteral("Comprovante de Marcação"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    t.addLabel(0, 8, L, 4, e.razaoSocial, Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Center);
    t.addLabel(0, 12, L, 4, QStringLiteral("Sistema de Gerenciamento Ambulatorial"), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
    t.addMemo(0, 17, L, 5, linhasRecibo(m, agora).join(QLatin1Char('\n'))).setFont(Font(QStringLiteral("Courier New"), 6.5, true));
    Band& c = t.addChild(26);
    c.autoStretch = true;
    // The bar code holds just the appointment's number in decimal digits; the figures under the
    // bars are turned off, and the number is already readable in the receipt's first line.
    BarcodeItem& bc = c.addBarcode(0, 1, 50, 16, BarcodeType::Code128, QString::number(m.numero));
    bc.showText = false;
    if (!QRMemo2.isEmpty()) c.addMemo(0, 19, L, 5, QRMemo2).setFont(Font(QStringLiteral("Arial"), 8));
    return r.layout();
}

report::Document TFicha_ECG::Documento(int numero, const QDateTime& agora)
{
    using namespace report;
    // This form prints no moment of issue in its body, and the age is counted to the appointment's
    // day, so a later reprint shows the same age.
    Q_UNUSED(agora);
    const Marcacao m = le(numero);
    const Empresa e = leEmpresa();
    Report r;
    r.title = QStringLiteral("FICHA DE ELETROENCEFALOGRAMA");
    r.setPage(Paper::A4, Orientation::Portrait, {10.0, 8.0, 8.0, 12.0});
    const double L = r.page().bodyWidth();
    Band& h = r.addBand(BandType::PageHeader, 31);
    impCabecalhoA4(h, L, e, r.title, false);
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 9);
    Band& b = r.addBand(BandType::Detail, 200);
    double y = 0;
    // Draws a titled frame at the current y, taken by reference, so y must be moved before the
    // call. The title starts 2 above the frame's top edge, and its white background interrupts the
    // line there; it must therefore be added after the rectangle.
    const auto caixa = [&](double altura, const QString& titulo) {
        b.addShape(0, y, L, altura, ShapeType::Rectangle);
        b.addLabel(2, y - 2, 30, 4, titulo, rot).background = Qt::white;
    };
    y = 3;
    caixa(22, QStringLiteral(" Paciente "));
    // The value starts where the label's width ends, so x, wr and wv together must stay within L
    // and short of the next pair on the same line.
    const auto par = [&](double x, double py, double wr, double wv, const QString& rotulo, const QString& valor, bool negrito = false) {
        b.addLabel(x, py, wr, 4.5, rotulo, rot);
        b.addLabel(x + wr, py, wv, 4.5, valor, negrito ? Font(QStringLiteral("Arial"), 9, true) : val);
    };
    par(2, y + 3, 16, 22, QStringLiteral("Registro:"), m.codigoPac ? QString::number(m.codigoPac) : QString());
    par(42, y + 3, 11, L - 55, QStringLiteral("Nome:"), m.pacNome, true);
    par(2, y + 8, 10, 22, QStringLiteral("Nasc:"), impDataTexto(m.nasc));
    par(36, y + 8, 11, 15, QStringLiteral("Idade:"), QString::number(impIdade(m.nasc, m.data)));
    par(65, y + 8, 22, L - 89, QStringLiteral("Responsável:"), m.segurado);
    par(2, y + 13, 16, 40, QStringLiteral("Telefone:"), m.pacTelefone);
    par(65, y + 13, 22, L - 89, QStringLiteral("Profissional:"), m.medicoNome);
    y += 27;
    caixa(12, QStringLiteral(" Documento "));
    par(2, y + 3, 28, 30, QStringLiteral("Doc. Identidade:"), m.identidade);
    // An insurer's name of forty letters; the card number's fifteen digits after it.
    par(62, y + 3, 16, 64, QStringLiteral("Convênio:"), m.convNome);
    par(144, y + 3, 10, L - 156, QStringLiteral("CNS:"), m.matricula);
    y += 17;
    // Lays out tick boxes from left to right and starts a new row when the next one would pass L.
    // The twelve report options at 47 fit four to a row when L is between 191 and 238, at x 3, 50,
    // 97 and 144, with rows at y + 3, y + 9 and y + 15. The height returned is then 22, and 10 for
    // a single row, matching the frames drawn by caixa.
    const auto quadrados = [&](const QStringList& nomes, double largura) {
        double x = 3;
        double py = y + 3;
        for (const QString& n : nomes) {
            if (x + largura > L) {
                x = 3;
                py += 6;
            }
            b.addShape(x, py, 4, 4, ShapeType::Rectangle);
            b.addLabel(x + 5, py, largura - 6, 4.5, n, Font(QStringLiteral("Arial"), 8));
            x += largura;
        }
        return py + 7 - y;
    };
    caixa(10, QStringLiteral(" Entrega"));
    quadrados({QStringLiteral("ENTREGA"), QStringLiteral("TERÇA"), QStringLiteral("QUINTA"), QStringLiteral("SEXTA")}, 40);
    y += 15;
    caixa(22, QStringLiteral(" LAUDO "));
    quadrados({QStringLiteral("NORMAL"), QStringLiteral("NORMAL C/ RITMO RÁPIDO"), QStringLiteral("ANORMAL"), QStringLiteral("08-12"),
               QStringLiteral("10-12"), QStringLiteral("12-16"), QStringLiteral("14-16"), QStringLiteral("10-12-14-16"),
               QStringLiteral("ALFA"), QStringLiteral("SONO ESPONTÂNEO"), QStringLiteral("SONO INDUZIDO"), QStringLiteral("EM VIGÍLIA")},
              47);
    y += 26;
    // The captions contain accents and are plain char texts, so they must be read with fromUtf8; a
    // Latin-1 reading would break them. Each caption takes 8 of height with a rule for handwriting
    // beside it.
    for (const char* t : {"CONDIÇÕES DO PACIENTE", "CONDIÇÕES DO EXAME", "RESULTADOS", "RITMO DOMINANTE", "REAÇÃO DE ATENUAÇÃO",
                          "GRAFO ELEM. ANORMAIS", "LOCALIZAÇÃO", "IRRADIAÇÃO", "HIPERPNEIA VOLUNTÁRIO", "OUTRAS ATIVAÇÕES", "CONCLUSÃO:"}) {
        b.addLabel(0, y, 55, 4.5, QString::fromUtf8(t), rot);
        b.addShape(55, y + 4.5, L - 55, 0.2, ShapeType::HorizontalLine);
        y += 8;
    }
    for (int i = 0; i < 4; ++i, y += 8) b.addShape(0, y + 4.5, L, 0.2, ShapeType::HorizontalLine);
    // The real height replaces the provisional 200: y reaches 88 after the frames, 176 after the
    // eleven captions and 208 after the four blank rules, which gives 210.
    b.height = y + 2;
    impRodapeA4(r, L, w_Rodape1, QString(), true, QStringLiteral("Ficha_ECG"));
    return r.layout();
}

report::Document TFicha_AutorizaProcedimento::Documento(int numero, const QDateTime& agora)
{
    using namespace report;
    const Marcacao m = le(numero);
    // The header stands on the company linked to the appointment's insurer.
    const Empresa e = leEmpresa(m.convEmpresa);
    // This filter decides what the authorisation lists. When blank, the main procedure is printed
    // with the name the caller put in w_NomePrincipal, along with all the additional ones. With a
    // type, the main procedure shows only if its own type is equal, with code and name read anew
    // from SERVICOS, and the additional ones are limited to that type.
    const QString letra = TIPOEXAMEREL.trimmed();
    QString principal = w_NomePrincipal;
    bool mostraPrincipal = true;
    if (!letra.isEmpty()) {
        mostraPrincipal = m.tipoProc == letra;
        if (mostraPrincipal) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            // COALESCE is needed because joining a null to a text gives null in SQL, and a service
            // without GRUPOSUS would lose its code as well.
            q.setSql(QStringLiteral("SELECT S.A_NOME, (S.A_CODAMB || COALESCE(S.GRUPOSUS, '')) AS CODIGOAMB FROM SERVICOS S WHERE S.CODIGOSERV = :C"));
            q.setParam(QStringLiteral("C"), m.codigoProc);
            q.open();
            principal = impCampo(q, "CODIGOAMB") + QLatin1Char('-') + impCampo(q, "A_NOME");
        }
    }
    // Extras whose type does not match are dropped silently. If none is left the list takes no
    // room on the page, and the lines after it move up.
    QStringList outros;
    for (const ProcExtra& p : m.extras)
        if (letra.isEmpty() || p.tipo == letra) outros << p.codigo + QLatin1Char('-') + p.nome;
    // The age at the attendance's billing day; without an attendance, at the appointment's day.
    QDate referencia = m.data;
    // The billing day replaces the appointment's only when the attendance exists and its date is
    // filled; otherwise the fallback stays, so the age has a reference whenever the appointment
    // has a date.
    if (codigoCps) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), codigoCps);
        q.open();
        if (!q.isEmpty() && impData(q, "A_DATAFAT").isValid()) referencia = impData(q, "A_DATAFAT");
    }
    const ImpLocal local = impLocal(m, e, false, false);

    Report r;
    r.title = QStringLiteral("Autorização de Procedimento");
    r.setPage(Paper::A4, Orientation::Portrait, {10.0, 8.0, 8.0, 12.0});
    const double L = r.page().bodyWidth();
    Band& h = r.addBand(BandType::PageHeader, 31);
    impCabecalhoA4(h, L, e, r.title, false);
    if (codigoCps) h.addLabel(L - 30, 0, 30, 4, QString::number(codigoCps), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Right);
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 9);
    Band& b = r.addBand(BandType::Detail, 200);
    double y = 0;
    b.addLabel(0, y, L, 5, QStringLiteral("Autorizo a ") + m.undNome + QStringLiteral(" a realizar o exame abaixo"), val);
    y += 5;
    b.addLabel(0, y, 20, 4.5, QStringLiteral("Prestadora:"), rot);
    b.addLabel(20, y, L - 20, 4.5, local.nome, val);
    y += 8;
    b.addShape(0, y, L, 32, ShapeType::Rectangle);
    b.addLabel(2, y - 2, 20, 4, QStringLiteral(" Paciente "), rot).background = Qt::white;
    const auto par = [&](double x, double py, double wr, double wv, const QString& rotulo, const QString& valor) {
        b.addLabel(x, py, wr, 4.5, rotulo, rot);
        b.addLabel(x + wr, py, wv, 4.5, valor, val);
    };
    par(2, y + 3, 16, 22, QStringLiteral("Registro:"), m.codigoPac ? QString::number(m.codigoPac) : QString());
    par(42, y + 3, 11, L - 55, QStringLiteral("Nome:"), m.pacNome);
    par(2, y + 8, 10, 22, QStringLiteral("Nasc:"), impDataTexto(m.nasc));
    par(36, y + 8, 11, 15, QStringLiteral("Idade:"), QString::number(impIdade(m.nasc, referencia)));
    par(65, y + 8, 22, L - 89, QStringLiteral("Responsável:"), m.segurado);
    par(2, y + 13, 16, 40, QStringLiteral("Telefone:"), m.pacTelefone);
    par(65, y + 13, 15, L - 82, QStringLiteral("Natural:"), m.naturalidade);
    par(2, y + 18, 16, L - 20, QStringLiteral("Endereço:"),
        m.endereco + QStringLiteral(", ") + m.numeroCasa + QStringLiteral(", ") + m.bairro + QStringLiteral(" - ") + m.cidade +
            QLatin1Char('/') + m.uf);
    par(2, y + 23, 10, 50, QStringLiteral("CNS:"), m.matricula);
    par(65, y + 23, 28, L - 95, QStringLiteral("Doc. Identidade:"), m.identidade);
    y += 36;
    b.addLabel(0, y, 24, 4.5, QStringLiteral("Procedimento:"), rot);
    if (mostraPrincipal) b.addLabel(24, y, L - 24, 4.5, principal, val);
    y += 6;
    par(0, y, 16, 40, QStringLiteral("Marcado:"),
        impDataTexto(m.data) + QLatin1Char('-') + (m.hora.isValid() ? m.hora.toString(QStringLiteral("hh:mm:ss")) : QString()));
    par(70, y, 33, 30, QStringLiteral("N° do Agendamento:"), QString::number(m.numero));
    y += 6;
    if (!outros.isEmpty()) {
        // A long procedure name takes a second line: what follows moves down.
        b.autoStretch = true;
        // The memo reserves 4.5 for each name and the cursor moves by that plus 2: three names
        // take 13.5 and move y by 15.5. Names that wrap go beyond this reserve, which is why the
        // band is allowed to stretch.
        b.addMemo(0, y, L, 4.5 * outros.size(), outros.join(QLatin1Char('\n'))).setFont(val);
        y += 4.5 * outros.size() + 2;
    }
    par(0, y, 25, 40, QStringLiteral("Autorizado em: "), impDataTexto(agora.date()));
    y += 14;
    // The authoriser is whoever is logged in when the paper is made, not the user who booked. With
    // no user the signature line is printed with an empty name and registration.
    const ImpUsuario u = impUsuarioLogado();
    b.addLabel(L - 80, y, 80, 4.5, u.nome, val).setAlign(Align::Center);
    b.addShape(L - 80, y + 4.8, 80, 0.2, ShapeType::HorizontalLine);
    b.addLabel(L - 80, y + 5, 80, 4.5, QStringLiteral("Autorizador"), rot).setAlign(Align::Center);
    b.addLabel(L - 80, y + 9.5, 80, 4.5, QStringLiteral("Matricula: ") + u.matricula, val).setAlign(Align::Center);
    y += 16;
    b.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    y += 2;
    par(0, y, 22, L - 22, QStringLiteral("Local......:"), local.nome);
    y += 5;
    par(0, y, 22, L - 22, QStringLiteral("Departameto:"), QString());
    y += 5;
    par(0, y, 22, L - 22, QStringLiteral("Endereço...:"), local.endereco);
    y += 5;
    par(0, y, 22, L - 22, QStringLiteral("Bairro.....:"), local.bairro);
    y += 5;
    par(0, y, 22, L - 22, QStringLiteral("Telefone...:"), local.telefone);
    y += 8;
    for (const char* t : {"Data:", "Hora:", "Observação:"}) {
        b.addLabel(0, y, 22, 4.5, QString::fromUtf8(t), rot);
        b.addShape(22, y + 4.5, L - 22, 0.2, ShapeType::HorizontalLine);
        y += 8;
    }
    // Without additional procedures y ends at 145; three of them bring it to 160.5. The height is
    // set after the last item because it depends on that list.
    b.height = y;
    impRodapeA4(r, L, w_Rodape1, w_Rodape2, false, QStringLiteral("Ficha_AutorizaProcedimento"));
    return r.layout();
}

// The marital state is added only for a single digit from 1 to 5: "F" and "2" give "Feminino -
// Casado(a)". The length test refuses "01", which toInt would read as 1. Any other sex, even a
// lower-case "f", gives "Sexo não informado", and the marital state may still follow it.
QString TFichaATDTOLV::SexoEstadoCivil(const QString& sexo, const QString& civil)
{
    QString s = sexo == QLatin1String("F") ? QStringLiteral("Feminino")
                : sexo == QLatin1String("M") ? QStringLiteral("Masculino")
                                             : QStringLiteral("Sexo não informado");
    static const char* const civis[] = {" - Solteiro(a)", " - Casado(a)", " - Viuvo(a)", " - Separação Judicial", " - Outros"};
    bool ok = false;
    const int c = civil.trimmed().toInt(&ok);
    if (ok && c >= 1 && c <= 5 && civil.trimmed().size() == 1) s += QString::fromUtf8(civis[c - 1]);
    return s;
}

report::Document TFichaATDTOLV::Documento(int numero, const QDateTime& agora)
{
    using namespace report;
    Q_UNUSED(agora);
    const Marcacao m = le(numero);
    const Empresa e = leEmpresa();
    Report r;
    r.title = QStringLiteral("FICHA DE IDENTIFICAÇÃO");
    r.setPage(Paper::A4, Orientation::Landscape, {9.0, 6.0, 10.0, 11.0});
    const double L = r.page().bodyWidth();
    Band& h = r.addBand(BandType::PageHeader, 31);
    // This sheet asks for the collapsing heading, so an empty e-mail, telephone or CNPJ of the
    // company leaves no label; the other two A4 forms pass false and keep the labels.
    impCabecalhoA4(h, L, e, r.title, true);
    const Font rot(QStringLiteral("Arial"), 9, true);
    const Font val(QStringLiteral("Arial"), 10);
    const Font neg(QStringLiteral("Arial"), 10, true);
    // With the parameter at "S" the telephone and mobile values are withheld, but their labels
    // stay on the sheet.
    const bool semTelefone = LeParametro(QStringLiteral("fatendEndTel")) == QLatin1String("S");
    // The written-out age needs both the parameter and a birth date, and is counted to the
    // appointment's day. Otherwise the text is empty and the label "Idade:" stands alone.
    const QString idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S") && m.nasc.isValid()
                              ? core::IdadeExtenso(m.nasc, m.data).trimmed()
                              : QString();
    Band& b = r.addBand(BandType::Detail, 90);
    // An empty label adds no item, and a label width of 0 makes the value start exactly at x. The
    // patient's name, registration and district use this to stand without a caption.
    const auto par = [&](double x, double py, double wr, double wv, const QString& rotulo, const QString& valor, const Font& f) {
        if (!rotulo.isEmpty()) b.addLabel(x, py, wr, 5, rotulo, rot);
        b.addLabel(x + wr, py, wv, 5, valor, f);
    };
    double y = 3;
    b.addShape(0, y, L, 18, ShapeType::Rectangle);
    b.addLabel(2, y - 2.5, 22, 5, QStringLiteral(" Paciente "), rot).background = Qt::white;
    par(2, y + 3, 14, 18, QStringLiteral("Nome:"), m.codigoPac ? QString::number(m.codigoPac) : QString(), neg);
    par(34, y + 3, 0, 150, QString(), m.pacNome, neg);
    par(190, y + 3, 0, L - 192, QString(), m.matricula, neg);
    par(2, y + 10, 14, 80, QStringLiteral("Sexo:"), SexoEstadoCivil(m.sexo, m.civil), val);
    par(100, y + 10, 18, 50, QStringLiteral("Telefone:"), semTelefone ? QString() : m.pacTelefone, val);
    par(170, y + 10, 16, 50, QStringLiteral("Celular:"), semTelefone ? QString() : m.celular, val);
    y += 25;
    b.addShape(0, y, L, 46, ShapeType::Rectangle);
    b.addLabel(2, y - 2.5, 24, 5, QStringLiteral(" Documento"), rot).background = Qt::white;
    par(2, y + 3, 18, 150, QStringLiteral("Endereço:"), m.endereco, val);
    par(170, y + 3, 0, L - 172, QString(), m.bairro, val);
    par(2, y + 10, 30, 60, QStringLiteral("Doc. Identidade:"), m.identidade, val);
    par(100, y + 10, 28, 60, QStringLiteral("Cartão do SUS:"), m.cartao, val);
    par(2, y + 17, 10, 25, QStringLiteral("Nasc:"), impDataTexto(m.nasc), val);
    par(40, y + 17, 12, 60, QStringLiteral("Idade:"), idade, neg);
    par(2, y + 24, 24, 120, QStringLiteral("Nome do Pai:"), m.pai, val);
    par(2, y + 31, 24, 120, QStringLiteral("Nome da Mãe:"), m.mae, val);
    b.addLabel(2, y + 38, 24, 5, QStringLiteral("Observações:"), rot);
    b.addMemo(26, y + 38, L - 28, 5, m.pacObs).setFont(val);
    // The second frame starts at y 28 and ends at 74; the band closes 2 below it, at 76, in place
    // of the provisional 90.
    b.height = y + 48;
    impRodapeA4(r, L, w_Rodape1, QString(), true, QStringLiteral("FichaATDTOLV"));
    return r.layout();
}

}  // namespace impmarc


namespace impmarc {

// Sends a finished document to one destination. A PDF path wins over direto, and with neither the
// preview opens, the only case that uses pai. The result is false for a document without pages,
// with no message, and for a failed export or print, after the message has been shown, so callers
// need not report those again. True from the preview says only that it was opened, not that
// anything was printed.
bool emite(const report::Document& doc, bool direto, const QString& caminhoPdf, QWidget* pai)
{
    if (doc.pages.empty()) return false;
    QString erro;
    if (!caminhoPdf.isEmpty()) {
        if (report::exportPdf(doc, caminhoPdf, &erro)) return true;
        ui::error(QStringLiteral("Não foi possível gravar o arquivo PDF.\r") + erro);
        return false;
    }
    if (direto) {
        if (report::print(doc, report::PrintOptions{}, &erro)) return true;
        ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return false;
    }
    report::preview(doc, pai);
    return true;
}

}  // namespace impmarc
