#!/usr/bin/env python3
"""The store's goods, each written once: its name, the aisle it is shelved in, its price in
dollars (whole, so a bill adds up on the calculator) and the level controller's template
field for it. The shelves (dress_store.py), the templates, price lists and scan pictures
(build_levels.py) and the till (build_cashier.py) all take their goods from here; the game's
own catalogue (src/shopping/GoodsCatalogue.h) lists the same names, and the content test
checks the two agree.
"""

# In the game's catalogue order; each aisle's goods are shelved in this order too.
GOODS = [
    ("Bone Meat", "Meat and Fish", 12, "Bonemeatprefab"),
    ("Circle Meat", "Meat and Fish", 10, "Circlemeatprefab"),
    ("Prawns", "Meat and Fish", 15, "Prawnsmeatprefab"),
    ("Qeema", "Meat and Fish", 9, "Qeemameatprefab"),
    ("Chaamp", "Meat and Fish", 14, "Chaanpmeatprefab"),
    ("Boneless Meat", "Meat and Fish", 13, "Bonelessmeatprefab"),
    ("Fish", "Meat and Fish", 11, "Fishprefab"),
    ("Yellow Lemon", "Fruit", 2, "Yellowlemonprefab"),
    ("Red Cherry", "Fruit", 6, "Redcherryprefab"),
    ("Green Apple", "Fruit", 3, "Greenappleprefab"),
    ("Purple Grapes", "Fruit", 5, "Purplegrapesprefab"),
    ("Orange", "Fruit", 2, "orangeprefab"),
    ("Lipton Tea", "Tea and Coffee", 4, "liptonteaprefab"),
    ("Red Tea", "Tea and Coffee", 5, "redteaprefab"),
    ("Grey Green Tea", "Tea and Coffee", 6, "greygreenteaprefab"),
    ("Purple Tea", "Tea and Coffee", 5, "purpleteaprefab"),
    ("Orange Coffee", "Tea and Coffee", 8, "orangecoffeeprefab"),
    ("Red Milk", "Dairy", 3, "redmilkprefab"),
    ("Green Milk", "Dairy", 3, "greenmilkprefab"),
    ("Blue White Milk", "Dairy", 4, "bluewhitemilkprefab"),
    ("Blue Milk", "Dairy", 3, "bluemilkprefab"),
    ("Green Kefir", "Dairy", 4, "greenkefirprefab"),
    ("Red Kefir", "Dairy", 4, "redkefirprefab"),
    ("Red Butter", "Dairy", 5, "redbutterprefab"),
    ("Yellow Butter", "Dairy", 5, "yellowbutterprefab"),
    ("Red Wine Bottle", "Wine", 18, "redwinebottleprefab"),
    ("Blue Wine Bottle", "Wine", 16, "bluewinebottleprefab"),
    ("Orange Wine Bottle", "Wine", 17, "orangewinebottleprefab"),
    ("Green Wine Bottle", "Wine", 19, "greenwinebottleprefab"),
    ("Blue Pizza Mozerella", "Frozen and Deli", 9, "bluepizzamozerellaprefab"),
    ("Yellow Cheese Pizza", "Frozen and Deli", 8, "yellowcheesepizzaprefab"),
    ("Open Cheese Slice", "Frozen and Deli", 6, "opencheeseprefab"),
    ("Orange Bottle", "Drinks", 2, "orangebottleprefab"),
    ("Purple Bottle", "Drinks", 2, "purplebottleprefab"),
    ("Green Bottle", "Drinks", 2, "greenbottleprefab"),
    ("Yellow Bottle", "Drinks", 2, "yellowbottleprefab"),
    ("Blue Cream", "Dairy", 7, "bluecreamprefab"),
    ("Blue Cookies", "Bakery", 3, "bluecookiesprefab"),
    ("Orange Red Cookies", "Bakery", 3, "orangeredcookiesporefab"),
    ("Orange Red Cookies Pack", "Bakery", 7, "orangeredcookiespackprefab"),
    ("Purple Cookies", "Bakery", 3, "purplecookiesprefab"),
    ("Purple Cookies Pack", "Bakery", 7, "purplecookiespackprefab"),
    ("Cherry Bottle", "Drinks", 3, "cherrybottleprefab"),
    ("Green Fruit", "Fruit", 4, "greenfruitprefab"),
    ("Green Fruit Pack", "Fruit", 9, "greenfruitpackprefab"),
]

NAMES = [name for name, *_ in GOODS]
AISLE = {name: aisle for name, aisle, *_ in GOODS}
PRICES = {name: price for name, _aisle, price, _field in GOODS}
TEMPLATE_FIELD = {name: field for name, _aisle, _price, field in GOODS}
assert len(set(NAMES)) == len(NAMES), "a good listed twice"


def in_aisle(aisle):
    """The goods of one aisle, in shelving order."""
    return [name for name, a, *_ in GOODS if a == aisle]


