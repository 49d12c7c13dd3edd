#pragma once
// A statement the account rules run for every item: prepared once on the
// main database and run again with new values, never parsed again. It
// prepares itself again only when the attachment it was prepared on is gone.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <memory>
#include <vector>

namespace db {
class Statement;
class Database;
class Transaction;
}

class ComandoPreparado {
public:
    explicit ComandoPreparado(QString sql);
    ~ComandoPreparado();
    ComandoPreparado(const ComandoPreparado&) = delete;
    ComandoPreparado& operator=(const ComandoPreparado&) = delete;

    // Runs it on the main database with the values of its :NAMES (keys in
    // upper case; a name without a value is null) and keeps the first row.
    // True when a row came.
    bool abre(const QVariantMap& valores);
    // Runs a statement that returns no rows; the number of rows changed.
    int executa(const QVariantMap& valores);
    // Column of the row read (by name, any case); null when none.
    QVariant valor(const QString& coluna) const;
    QString texto(const QString& coluna) const { return valor(coluna).toString(); }
    double numero(const QString& coluna) const { return valor(coluna).toDouble(); }
    // The row read, every column by its name in upper case.
    QVariantMap linha() const;
    // Times it was prepared (the benchmark reports it).
    int preparacoes() const { return m_preparacoes; }
    int execucoes() const { return m_execucoes; }

private:
    void prepara(const QVariantMap& valores);

    QString m_sql;
    std::unique_ptr<db::Statement> m_st;
    const void* m_anexo = nullptr;
    bool m_temLinha = false;
    // The first row, read at once: no cursor stays open across a commit.
    std::vector<QVariant> m_linha;
    int m_preparacoes = 0;
    int m_execucoes = 0;
};
