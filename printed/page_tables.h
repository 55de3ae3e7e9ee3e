// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QPainter;
class QPdfWriter;

// The program's documents of tables (a summary, a sitting's report), on the
// pages of a PDF: a title and lines of text, a head of the caller's (a
// chart), then the tables flowing down the pages, each under its header
// again on every page it reaches, every page footed with its number and
// their count.
class PageTables {
    Q_DECLARE_TR_FUNCTIONS(PageTables)

public:
    // A model's columns, each its share of the page's width, its titles
    // and its first row's alignments.
    struct Table {
        const QAbstractItemModel* model = nullptr;
        QList<qreal> shares;
        QStringList titles;
        QList<Qt::Alignment> alignments;
    };
    static Table tableOf(const QAbstractItemModel& model, const QList<qreal>& shares);

    // What paints the head's own part, below the lines, in `area`.
    using HeadPainter = std::function<void(QPainter& painter, const QRectF& area)>;

    // Paints `title`, `lines`, a head part `headHeight` high (the page's
    // units) painted by `paintHead`, and `tables`, on `writer`'s pages, set up
    // by the caller (A4 with its margins and resolution); a table with no
    // rows says `empty`. False when the pages cannot be made.
    static bool paint(QPdfWriter& writer, const QString& title, const QStringList& lines, qreal headHeight,
                      const HeadPainter& paintHead, const QList<Table>& tables, const QString& empty);
};
