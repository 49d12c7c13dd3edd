/*
 * Pure checks and small lookups behind the antimicrobial request form. The `Recusa` functions
 * answer with the text to show, an empty string meaning accepted. The two guards answer with a
 * permission plus a message, so the caller has to look at both parts. Nothing is kept between
 * calls. The two lookups run on the database and transaction handed in, and tell "not found" apart
 * from a blank name by returning no value.
 */
#include "prescription/CCIHRegras.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <cmath>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace ccih {

QString RecusaDias(const QString& dias)
{
    bool ok = false;
    const int n = dias.trimmed().toInt(&ok);
    // Text that is no whole number fails the conversion and is refused like 0 or 15; blanks around
    // the number are accepted.
    if (ok && n >= 1 && n <= 14) return QString();
    return QString::fromUtf8("Campo só pode ser preenchido com valores de 1 a 14 dias");
}

QDate FinalDoTratamento(const QDate& inicio, int dias)
{
    if (!inicio.isValid() || dias < 1) return QDate();
    // The first day counts as a day of treatment: 7 days from the 10th end on the 16th, and 1 day
    // ends on its start.
    return inicio.addDays(dias - 1);
}

QString RecusaInicio(const QDate& inicio, const QDateTime& internacao)
{
    // Compared by day: a treatment may start on the day of the admission,
    // whatever its hour.
    if (!inicio.isValid() || !internacao.isValid() || internacao.date() <= inicio) return QString();
    return QString::fromUtf8("Inicio do tratamento não pode ser menor que inicio da internação!\rPaciente internado em : ") +
           internacao.toString(QStringLiteral("dd/MM/yyyy"));
}

Clearance ClearanceEstimado(int idade, double peso, double creatinina, const QString& sexo)
{
    Clearance c;
    // Written as a negated comparison so that a NaN is refused together with zero and negative
    // values.
    if (!(creatinina > 0)) {
        c.recusa = QString::fromUtf8("Creatinina deve ser maior que zero para calcular o clearance.");
        return c;
    }
    // Age 60, 70 kg, creatinine 1.0: 80 x 70 / 72 = 77.78, stored as 77.8; for anything but "M" it
    // becomes 66.11, stored as 66.1.
    double v = (140.0 - idade) * peso / (72.0 * creatinina);
    if (sexo.trimmed() != QLatin1String("M")) v *= 0.85;
    // One decimal place, a value half-way going to the even digit (the
    // default rounding mode).
    c.valor = std::nearbyint(v * 10.0) / 10.0;
    return c;
}

QString RecusaConfirmacao(const QList<Slot>& slots, bool obrigaDatas)
{
    for (const Slot& s : slots)
        if (!s.codigo.trimmed().isEmpty() && s.via.trimmed().isEmpty()) return QStringLiteral("Informe a via para Continuar");
    if (obrigaDatas)
        for (const Slot& s : slots)
            if (!s.via.trimmed().isEmpty() && (!s.inicio.isValid() || !s.fim.isValid()))
                return QStringLiteral("Por favor informe a data inicio e final do tratamento");
    return QString();
}

namespace {

QString ccihAviso(const QString& usuario, const QString& criador, const char* fim)
{
    return QString::fromUtf8("Atenção! Esse Registro não foi feito por você ") + usuario + QStringLiteral("\r") +
           QString::fromUtf8("Esse Registro foi feito pelo usuário ") + criador + QStringLiteral("\r") + QString::fromUtf8(fim);
}

}  // namespace

Guarda GuardaAlteracao(const Pedido& p, bool abaParecer, int usuario, const QString& nomeUsuario, int numeroPrescricao,
                       const std::optional<QString>& criador, bool usuarioLiberado)
{
    Guarda g;
    // The test for 0 keeps a request without a recorded creator from matching a user code of 0.
    if (abaParecer || (p.user1 != 0 && p.user1 == usuario) || p.prescricao != numeroPrescricao) {
        g.permite = true;
        return g;
    }
    // A creator no longer registered does not open the request to everyone.
    g.mensagem = ccihAviso(nomeUsuario, criador ? *criador : QStringLiteral("%1 (não cadastrado)").arg(p.user1), "Impossivel Alterar (3+)");
    // The message is already filled here, so it accompanies the permission as well as the refusal.
    g.permite = usuarioLiberado && usuario == 17;
    return g;
}

Guarda GuardaExclusao(const Pedido& p, bool abaParecer, int usuario, const QString& nomeUsuario, const std::optional<QString>& criador)
{
    Guarda g;
    if (abaParecer || (p.user1 != 0 && p.user1 == usuario)) {
        g.permite = true;
        return g;
    }
    // With an unregistered creator the refusal carries no message.
    if (criador) g.mensagem = ccihAviso(nomeUsuario, *criador, "Impossivel Excluir (13)");
    return g;
}

std::optional<QString> NomeUsuario(db::Database& banco, db::Transaction& t, int codigo)
{
    db::Query q(&banco, &t);
    q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.field(0)->asString().trimmed();
}

std::optional<QString> NomeProduto(db::Database& banco, db::Transaction& t, const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    // A code that is no integer is unknown without a query.
    if (!ok) return std::nullopt;
    db::Query q(&banco, &t);
    q.setSql(QStringLiteral("SELECT A_NOME FROM MATMED WHERE CODIGOMM = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), n);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.field(0)->asString().trimmed().left(60);
}

}  // namespace ccih
