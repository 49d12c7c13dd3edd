/*
 * Turns a prescription or a checked item into the nested documents of a signature request. Text
 * lines are built first, conteudo encodes them, documentoRegistro wraps that with the record's
 * identification, and documentoEnvio encodes the whole record again as its data field. Each step
 * takes the previous result as a parameter, so the caller sets the order.
 */
#include "prescription/AssinaturaAprazamento.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace assinaturaapraz {

// Name and quantity are joined by a bare comma, later parts by ", ". The posology is added even
// when empty, so its separator remains.
QString textoMedicamento(const Medicamento& m)
{
    QString t = m.nome.trimmed() + QLatin1Char(',') + m.quantidade.trimmed() + QStringLiteral(", ");
    if (!m.via.trimmed().isEmpty()) t += m.via.trimmed() + QStringLiteral(", ");
    if (!m.diluente.trimmed().isEmpty()) t += m.diluente.trimmed() + QStringLiteral(", ");
    t += m.posologia.trimmed() + QStringLiteral(", ");
    if (m.seNecessario) t += QStringLiteral("se necessário, ");
    if (m.suspenso) t += QStringLiteral("(*** Item Suspenso ***)");
    return t;
}

// Only digits are counted, so a code already masked comes out the same: "40304361" gives
// "40.30.436-1".
QString codigoExame(const QString& codigo)
{
    QString d;
    for (const QChar c : codigo)
        if (c.isDigit()) d += c;
    if (d.size() != 8) return codigo.trimmed();
    return d.left(2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 3) + QLatin1Char('-') + d.mid(7, 1);
}

QStringList linhasPrescricao(const QStringList& dietas, const QList<Medicamento>& medicamentos, const QList<QPair<QString, QString>>& exames)
{
    QStringList linhas;
    // The number comes from the lines already present: after two diets and three medicines the
    // first exam is 6.
    const auto numera = [&linhas](const QString& t) { linhas << QString::number(linhas.size() + 1) + QStringLiteral(" - ") + t; };
    for (const QString& d : dietas) numera(d.trimmed());
    for (const Medicamento& m : medicamentos) numera(textoMedicamento(m));
    for (const auto& [codigo, procedimento] : exames) numera(codigoExame(codigo) + QStringLiteral(" - ") + procedimento.trimmed());
    return linhas;
}

QString linhaChecagem(const QString& texto, const aprazamento::Marcas& marcas)
{
    // Empty marks are joined as well, so the position between the commas still tells the slot.
    QStringList m;
    for (const QString& s : marcas) m << s;
    return QStringLiteral("1 - ") + texto + QLatin1Char('[') + m.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The last line also ends in CR LF, and no lines give an empty text. Base64 is plain ASCII, so
// reading it as Latin-1 loses nothing.
QString conteudo(const QStringList& linhas)
{
    QByteArray texto;
    for (const QString& l : linhas) texto += l.toUtf8() + "\r\n";
    return QString::fromLatin1(texto.toBase64());
}

QByteArray documentoRegistro(const Registro& r, const QString& conteudo)
{
    // Written by the JSON library: quotes and line breaks of a patient's name
    // or of an item never end a value early.
    QJsonObject o;
    o.insert(QStringLiteral("TABELA"), r.tabela);
    o.insert(QStringLiteral("CHAVE"), r.chave);
    o.insert(QStringLiteral("PROFISSIONAL"), r.profissional);
    o.insert(QStringLiteral("DATA"), r.data);
    o.insert(QStringLiteral("CODICOCPS"), r.atendimento);
    o.insert(QStringLiteral("PACIENTE"), r.paciente);
    o.insert(QStringLiteral("CONTEUDO"), conteudo);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray documentoEnvio(const Envio& e, const QByteArray& registro)
{
    QJsonObject o;
    o.insert(QStringLiteral("cnpj"), e.cnpj);
    o.insert(QStringLiteral("type"), QStringLiteral("prontuario") + e.prescricao + QStringLiteral(".json"));
    o.insert(QStringLiteral("filename"), e.arquivo);
    o.insert(QStringLiteral("medicalRecord"), e.atendimento);
    o.insert(QStringLiteral("register"), e.registro);
    o.insert(QStringLiteral("cpf"), e.cpfUsuario);
    o.insert(QStringLiteral("cpf_patient"), e.cpfPaciente);
    // The record travels as Base64, so its own quotes need no escaping inside this document.
    o.insert(QStringLiteral("data"), QString::fromLatin1(registro.toBase64()));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

}  // namespace assinaturaapraz
