"""The item catalog and the starter outfits, from the wardrobe and the catalog policy.

The catalog is the packaged item text (a JSON array of categories with their items); the
starter outfits are outfit strings, one per line: entry i is the skin name of category i + 1,
entries 19 and 20 the hair-up and hair-down colours, "BASE" for an empty entry.
"""

BASE = "BASE"
OUTFIT_LEN = 21
HAIR_UP_NONE = "20_HairUpColor/00_L"
HAIR_DOWN_NONE = "21_HairDownColor/00_R"


class CatalogError(Exception):
    pass


def colour_string(hexcol, alpha=255):
    h = hexcol.lstrip("#")
    if len(h) != 6:
        raise CatalogError("bad colour %r" % hexcol)
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return "%d,%d,%d,%d" % (r, g, b, alpha)


def number_of(category):
    return int(category.split("_", 1)[0])


def item(category, name, cost=0, show=True, default=False, colours=(), pos=0):
    return {"itemName": name, "cost": cost, "isShow": show, "isDefault": default,
            "colorData": list(colours), "categoryName": category, "posCell": pos}


def build(policy, wardrobe):
    """Returns the catalog as a list of category objects."""
    cats = wardrobe["categories"]
    costs = policy.get("costs", {})
    hidden = {c: set(v) for c, v in policy.get("hidden", {}).items()}
    defaults = policy.get("defaults", {})
    out = []
    for cname in policy["categories"]:
        n = number_of(cname)
        items = []
        if n == 1:
            items = [item(cname, p) for p in policy["poses"]]
        elif n == 3:
            for layer, pos, idx in (("L", 1, 1), ("R", 2, 2)):
                for entry in policy["hair_colors"]:
                    items.append(item(cname, "%s_%s" % (entry[0], layer), colours=[colour_string(entry[idx])], pos=pos))
            # The colours the default outfit's hair layers name; unlisted, so no cell shows them.
            natural = policy.get("natural_hair", {})
            for name, pos, key in ((HAIR_UP_NONE, 1, "up"), (HAIR_DOWN_NONE, 2, "down")):
                if key not in natural:
                    raise CatalogError("natural_hair has no %s colour for %s" % (key, name))
                items.append(item(cname, name.split("/", 1)[1], show=False, colours=[colour_string(natural[key])], pos=pos))
        elif n == 19:
            items = [item(cname, t[0], colours=[colour_string(t[1]), colour_string(t[2])]) for t in policy["skin_tones"]]
        else:
            if cname not in cats:
                raise CatalogError("category %s has no wardrobe items" % cname)
            items = [item(cname, i["name"]) for i in cats[cname]["items"]]
        names = [i["itemName"] for i in items]
        for i in items:
            i["cost"] = int(costs.get(cname, {}).get(i["itemName"], 0))
            if i["itemName"] in hidden.get(cname, ()):
                i["isShow"] = False
            if defaults.get(cname) == i["itemName"]:
                i["isDefault"] = True
        for what, table in (("price", costs.get(cname, {})), ("unlisted item", hidden.get(cname, ())),
                            ("default", [defaults[cname]] if cname in defaults else [])):
            for nm in table:
                if nm not in names:
                    raise CatalogError("%s %s/%s is not in the catalog" % (what, cname, nm))
        for a in names:
            for b in names:
                if a != b and b.startswith(a):
                    raise CatalogError("%s: item name %s is a prefix of %s" % (cname, a, b))
        out.append({"categoryName": cname, "listItem": items, "isShow": cname not in policy.get("hidden_categories", [])})
    for c in cats:
        if c not in policy["categories"]:
            raise CatalogError("wardrobe category %s is not in the catalog order" % c)
    check_default_outfit(out)
    return out


def default_outfit(catalog):
    """The outfit a doll gets from the catalog alone, as the game builds it: each category's
    default item, and the two hair layers by their fixed names."""
    entries = [BASE] * max(OUTFIT_LEN, len(catalog) + 2)
    entries[19], entries[20] = HAIR_UP_NONE, HAIR_DOWN_NONE
    for c in catalog:
        n = number_of(c["categoryName"])
        for i in c["listItem"]:
            if i["isDefault"] and 1 <= n <= len(entries):
                entries[n - 1] = c["categoryName"] + "/" + i["itemName"]
    return entries


def check_default_outfit(catalog):
    """A free look starts from the default outfit: its hair layers must find a colour of their
    layer in the hair colours, and it must wear shoes."""
    entries = default_outfit(catalog)
    colours = next((c for c in catalog if number_of(c["categoryName"]) == 3), None)
    by_name = {i["itemName"]: i for i in colours["listItem"]} if colours else {}
    for idx, pos in ((19, 1), (20, 2)):
        nm = entries[idx].split("/", 1)[-1]
        it = by_name.get(nm)
        if it is None or it["posCell"] != pos or not it["colorData"]:
            raise CatalogError("default outfit: hair layer %s finds no colour of that layer" % entries[idx])
    if entries[13] == BASE:
        raise CatalogError("default outfit: bare feet (no 14_Shoes item is a default)")


def outfit_strings(outfits, catalog):
    """Turns the authored looks into outfit strings, checking every name and the wardrobe rules."""
    by_name = {c["categoryName"]: {i["itemName"]: i for i in c["listItem"]} for c in catalog}
    lines = []
    for look in outfits:
        entries = [BASE] * OUTFIT_LEN
        entries[19], entries[20] = HAIR_UP_NONE, HAIR_DOWN_NONE
        label = look.get("name", "?")
        for cname, iname in look["items"].items():
            if cname not in by_name or iname not in by_name[cname]:
                raise CatalogError("look %s: no item %s/%s" % (label, cname, iname))
            n = number_of(cname)
            if n in (1, 3, 19):
                raise CatalogError("look %s: %s is set with hairUp/hairDown/skin" % (label, cname))
            entries[n - 1] = cname + "/" + iname
        for key, idx, prefix, pos in (("hairUp", 19, "20_HairUpColor/", 1), ("hairDown", 20, "21_HairDownColor/", 2)):
            nm = look[key]
            it = by_name["03_HairColor"].get(nm)
            if it is None or it["posCell"] != pos:
                raise CatalogError("look %s: %s %s is not a hair colour of that layer" % (label, key, nm))
            entries[idx] = prefix + nm
        if look["skin"] not in by_name["19_SkinColor"]:
            raise CatalogError("look %s: no skin tone %s" % (label, look["skin"]))
        entries[18] = "19_SkinColor/" + look["skin"]
        dress = entries[8] != BASE
        if dress and any(entries[i] != BASE for i in (9, 10, 11, 12)):
            raise CatalogError("look %s: a dress is worn alone (no shirt, jacket, skirt or pants)" % label)
        if entries[11] != BASE and entries[12] != BASE:
            raise CatalogError("look %s: a skirt and pants exclude each other" % label)
        if not dress and (entries[9] == BASE or (entries[11] == BASE and entries[12] == BASE)):
            raise CatalogError("look %s: needs a dress, or a shirt and a skirt or pants" % label)
        for i in (1, 3, 4, 6):  # hair, brows, eyes, mouth
            if entries[i] == BASE:
                raise CatalogError("look %s: entry %d is empty" % (label, i))
        lines.append(",".join(entries))
    return lines
