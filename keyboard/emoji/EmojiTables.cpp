#include "keyboard/emoji/EmojiTables.h"

#include <cstdint>
#include <set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

// Each item is written with escapes so that joiners and variation selectors can be checked by eye; the
// comment gives the item's name in Unicode's emoji data (the man-woman couple has none, as Unicode lists the
// couple with heart only as woman-man, man-man and woman-woman).
namespace emoji {

const List& categoryLabels() {
    static const List labels{
        "\U0001F558",       // nine o’clock
        "\U0001F600",       // grinning face
        "\U0001F464",       // bust in silhouette
        "\U0001F43B",       // bear
        "\U0001F34E",       // red apple
        "\U0001F697",       // automobile
        "\u26BD",           // soccer ball
        "\U0001F4A1",       // light bulb
        "\U0001F3F3\uFE0F", // white flag
    };
    return labels;
}

const std::vector<List>& categories() {
    static const std::vector<List> lists{
        // Recents: filled from the stored recent emoji, never from here.
        List{},
        // Category 1
        List{
            "\U0001F600", // grinning face
            "\U0001F603", // grinning face with big eyes
            "\U0001F604", // grinning face with smiling eyes
            "\U0001F601", // beaming face with smiling eyes
            "\U0001F606", // grinning squinting face
            "\U0001F605", // grinning face with sweat
            "\U0001F923", // rolling on the floor laughing
            "\U0001F602", // face with tears of joy
            "\U0001F642", // slightly smiling face
            "\U0001F643", // upside-down face
            "\U0001F609", // winking face
            "\U0001F60A", // smiling face with smiling eyes
            "\U0001F607", // smiling face with halo
            "\U0001F970", // smiling face with hearts
            "\U0001F60D", // smiling face with heart-eyes
            "\U0001F929", // star-struck
            "\U0001F618", // face blowing a kiss
            "\U0001F617", // kissing face
            "\U0001F61A", // kissing face with closed eyes
            "\U0001F619", // kissing face with smiling eyes
            "\U0001F60B", // face savoring food
            "\U0001F61B", // face with tongue
            "\U0001F61C", // winking face with tongue
            "\U0001F92A", // zany face
            "\U0001F61D", // squinting face with tongue
            "\U0001F917", // smiling face with open hands
            "\U0001F92D", // face with hand over mouth
            "\U0001F92B", // shushing face
            "\U0001F914", // thinking face
            "\U0001F928", // face with raised eyebrow
            "\U0001F610", // neutral face
            "\U0001F611", // expressionless face
            "\U0001F636", // face without mouth
            "\U0001F644", // face with rolling eyes
            "\U0001F60F", // smirking face
            "\U0001F612", // unamused face
            "\U0001F61E", // disappointed face
            "\U0001F614", // pensive face
            "\U0001F61F", // worried face
            "\U0001F615", // confused face
            "\U0001F641", // slightly frowning face
            "\U0001F623", // persevering face
            "\U0001F616", // confounded face
            "\U0001F62B", // tired face
            "\U0001F629", // weary face
            "\U0001F97A", // pleading face
            "\U0001F622", // crying face
            "\U0001F62D", // loudly crying face
            "\U0001F624", // face with steam from nose
            "\U0001F620", // angry face
            "\U0001F621", // enraged face
            "\U0001F92C", // face with symbols on mouth
            "\U0001F92F", // exploding head
            "\U0001F633", // flushed face
            "\U0001F975", // hot face
            "\U0001F976", // cold face
            "\U0001F631", // face screaming in fear
            "\U0001F628", // fearful face
            "\U0001F630", // anxious face with sweat
            "\U0001F625", // sad but relieved face
            "\U0001F613", // downcast face with sweat
            "\U0001F62C", // grimacing face
            "\U0001F9D0", // face with monocle
            "\U0001F913", // nerd face
            "\U0001F60E", // smiling face with sunglasses
            "\U0001F973", // partying face
            "\U0001F634", // sleeping face
            "\U0001F924", // drooling face
            "\U0001F62A", // sleepy face
            "\U0001F635", // face with crossed-out eyes
            "\U0001F915", // face with head-bandage
            "\U0001F922", // nauseated face
            "\U0001F92E", // face vomiting
            "\U0001F927", // sneezing face
            "\U0001F974", // woozy face
            "\U0001F920", // cowboy hat face
            "\U0001F921", // clown face
        },
        // Category 2
        List{
            "\U0001F44B",                                                 // waving hand
            "\U0001F91A",                                                 // raised back of hand
            "\U0001F590",                                                 // hand with fingers splayed
            "\u270B",                                                     // raised hand
            "\U0001F596",                                                 // vulcan salute
            "\U0001F44C",                                                 // OK hand
            "\U0001F91E",                                                 // crossed fingers
            "\U0001F91F",                                                 // love-you gesture
            "\U0001F918",                                                 // sign of the horns
            "\U0001F919",                                                 // call me hand
            "\U0001F448",                                                 // backhand index pointing left
            "\U0001F449",                                                 // backhand index pointing right
            "\U0001F446",                                                 // backhand index pointing up
            "\U0001F447",                                                 // backhand index pointing down
            "\u261D",                                                     // index pointing up
            "\U0001F44D",                                                 // thumbs up
            "\U0001F44E",                                                 // thumbs down
            "\u270A",                                                     // raised fist
            "\U0001F44A",                                                 // oncoming fist
            "\U0001F91B",                                                 // left-facing fist
            "\U0001F91C",                                                 // right-facing fist
            "\U0001F44F",                                                 // clapping hands
            "\U0001F64C",                                                 // raising hands
            "\U0001F450",                                                 // open hands
            "\U0001F932",                                                 // palms up together
            "\U0001F91D",                                                 // handshake
            "\U0001F64F",                                                 // folded hands
            "\U0001F4AA",                                                 // flexed biceps
            "\U0001F9BE",                                                 // mechanical arm
            "\u270D",                                                     // writing hand
            "\U0001F485",                                                 // nail polish
            "\U0001F440",                                                 // eyes
            "\U0001F441",                                                 // eye
            "\U0001F442",                                                 // ear
            "\U0001F443",                                                 // nose
            "\U0001F444",                                                 // mouth
            "\U0001F445",                                                 // tongue
            "\U0001F48B",                                                 // kiss mark
            "\U0001F48C",                                                 // love letter
            "\U0001F495",                                                 // two hearts
            "\U0001F49E",                                                 // revolving hearts
            "\U0001F493",                                                 // beating heart
            "\U0001F497",                                                 // growing heart
            "\U0001F496",                                                 // sparkling heart
            "\U0001F49D",                                                 // heart with ribbon
            "\U0001F498",                                                 // heart with arrow
            "\U0001F49A",                                                 // green heart
            "\U0001F499",                                                 // blue heart
            "\U0001F49C",                                                 // purple heart
            "\U0001F5A4",                                                 // black heart
            "\U0001F90D",                                                 // white heart
            "\U0001F494",                                                 // broken heart
            "\u2763",                                                     // heart exclamation
            "\U0001F4A5",                                                 // collision
            "\U0001F4AB",                                                 // dizzy
            "\U0001F4A6",                                                 // sweat droplets
            "\U0001F4A8",                                                 // dashing away
            "\U0001F389",                                                 // party popper
            "\U0001F38A",                                                 // confetti ball
            "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", // family: man, woman, girl, boy
            "\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", // family: woman, woman, girl, boy
            "\U0001F468\u200D\U0001F468\u200D\U0001F467\u200D\U0001F466", // family: man, man, girl, boy
            "\U0001F468\u200D\U0001F469\u200D\U0001F467",                 // family: man, woman, girl
            "\U0001F468\u200D\U0001F469\u200D\U0001F466",                 // family: man, woman, boy
            "\U0001F469\u200D\U0001F469\u200D\U0001F467",                 // family: woman, woman, girl
            "\U0001F468\u200D\U0001F468\u200D\U0001F466",                 // family: man, man, boy
            "\U0001F469\u200D\U0001F467\u200D\U0001F466",                 // family: woman, girl, boy
            "\U0001F468\u200D\U0001F466\u200D\U0001F466",                 // family: man, boy, boy
            "\U0001F469\u200D\U0001F469\u200D\U0001F466",                 // family: woman, woman, boy
            "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468",               // couple with heart: woman, man
            "\U0001F468\u200D\u2764\uFE0F\u200D\U0001F469", // couple with heart: man, woman (no Unicode name)
            "\U0001F469\u200D\U0001F4BB",                   // woman technologist
            "\U0001F468\u200D\U0001F4BB",                   // man technologist
            "\U0001F9D1\u200D\U0001F4BB",                   // technologist
            "\U0001F468\u200D\U0001F680",                   // man astronaut
            "\U0001F469\u200D\U0001F680",                   // woman astronaut
            "\U0001F468\u200D\u2695\uFE0F",                 // man health worker
            "\U0001F469\u200D\u2695\uFE0F",                 // woman health worker
            "\U0001F468\u200D\U0001F393",                   // man student
            "\U0001F469\u200D\U0001F393",                   // woman student
            "\U0001F468\u200D\U0001F3EB",                   // man teacher
            "\U0001F469\u200D\U0001F3EB",                   // woman teacher
            "\U0001F468\u200D\U0001F373",                   // man cook
            "\U0001F469\u200D\U0001F373",                   // woman cook
            "\U0001F468\u200D\U0001F527",                   // man mechanic
            "\U0001F469\u200D\U0001F527",                   // woman mechanic
            "\U0001F468\u200D\u2708\uFE0F",                 // man pilot
            "\U0001F469\u200D\u2708\uFE0F",                 // woman pilot
            "\U0001F468\u200D\U0001F33E",                   // man farmer
            "\U0001F469\u200D\U0001F33E",                   // woman farmer
            "\U0001F468\u200D\U0001F52C",                   // man scientist
            "\U0001F469\u200D\U0001F52C",                   // woman scientist
            "\U0001F468\u200D\U0001F3A4",                   // man singer
            "\U0001F469\u200D\U0001F3A4",                   // woman singer
            "\U0001F9D1\u200D\U0001F3ED",                   // factory worker
            "\U0001F9D1\u200D\U0001F33E",                   // farmer
        },
        // Category 3
        List{
            "\U0001F436", // dog face
            "\U0001F431", // cat face
            "\U0001F42D", // mouse face
            "\U0001F439", // hamster
            "\U0001F430", // rabbit face
            "\U0001F98A", // fox
            "\U0001F43B", // bear
            "\U0001F43C", // panda
            "\U0001F428", // koala
            "\U0001F42F", // tiger face
            "\U0001F981", // lion
            "\U0001F42E", // cow face
            "\U0001F437", // pig face
            "\U0001F438", // frog
            "\U0001F435", // monkey face
            "\U0001F414", // chicken
            "\U0001F427", // penguin
            "\U0001F986", // duck
            "\U0001F985", // eagle
            "\U0001F989", // owl
            "\U0001F987", // bat
            "\U0001F43A", // wolf
            "\U0001F417", // boar
            "\U0001F434", // horse face
            "\U0001F984", // unicorn
            "\U0001F41D", // honeybee
            "\U0001F41B", // bug
            "\U0001F41C", // ant
            "\U0001F41E", // lady beetle
            "\U0001F422", // turtle
            "\U0001F419", // octopus
            "\U0001F420", // tropical fish
            "\U0001F41F", // fish
            "\U0001F42C", // dolphin
            "\U0001F433", // spouting whale
            "\U0001F40B", // whale
            "\U0001F988", // shark
            "\U0001F40A", // crocodile
            "\U0001F406", // leopard
            "\U0001F418", // elephant
            "\U0001F98F", // rhinoceros
            "\U0001F42B", // two-hump camel
            "\U0001F992", // giraffe
            "\U0001F40E", // horse
            "\U0001F416", // pig
            "\U0001F411", // ewe
            "\U0001F410", // goat
            "\U0001F413", // rooster
            "\U0001F415", // dog
            "\U0001F408", // cat
            "\U0001F401", // mouse
            "\U0001F400", // rat
            "\U0001F403", // water buffalo
            "\U0001F402", // ox
            "\U0001F404", // cow
            "\U0001F405", // tiger
            "\U0001F98C", // deer
            "\U0001F407", // rabbit
            "\U0001F994", // hedgehog
            "\U0001F331", // seedling
            "\U0001F33F", // herb
            "\U0001F340", // four leaf clover
            "\U0001F333", // deciduous tree
            "\U0001F332", // evergreen tree
            "\U0001F334", // palm tree
            "\U0001F335", // cactus
            "\U0001F337", // tulip
            "\U0001F338", // cherry blossom
            "\U0001F33A", // hibiscus
            "\U0001F33B", // sunflower
            "\U0001F339", // rose
            "\U0001F33C", // blossom
            "\U0001F33E", // sheaf of rice
            "\U0001F341", // maple leaf
            "\U0001F342", // fallen leaf
            "\U0001F343", // leaf fluttering in wind
        },
        // Category 4
        List{
            "\U0001F34E", // red apple
            "\U0001F350", // pear
            "\U0001F34A", // tangerine
            "\U0001F34B", // lemon
            "\U0001F34C", // banana
            "\U0001F349", // watermelon
            "\U0001F347", // grapes
            "\U0001F353", // strawberry
            "\U0001FAD0", // blueberries
            "\U0001F348", // melon
            "\U0001F352", // cherries
            "\U0001F351", // peach
            "\U0001F96D", // mango
            "\U0001F34D", // pineapple
            "\U0001F965", // coconut
            "\U0001F95D", // kiwi fruit
            "\U0001F345", // tomato
            "\U0001F951", // avocado
            "\U0001F346", // eggplant
            "\U0001F955", // carrot
            "\U0001F33D", // ear of corn
            "\U0001F952", // cucumber
            "\U0001F9C4", // garlic
            "\U0001F9C5", // onion
            "\U0001F954", // potato
            "\U0001F35E", // bread
            "\U0001F9C0", // cheese wedge
            "\U0001F969", // cut of meat
            "\U0001F357", // poultry leg
            "\U0001F356", // meat on bone
            "\U0001F354", // hamburger
            "\U0001F32D", // hot dog
            "\U0001F355", // pizza
            "\U0001F96A", // sandwich
            "\U0001F32E", // taco
            "\U0001F32F", // burrito
            "\U0001F959", // stuffed flatbread
            "\U0001F35C", // steaming bowl
            "\U0001F372", // pot of food
            "\U0001F35B", // curry rice
            "\U0001F363", // sushi
            "\U0001F371", // bento box
            "\U0001F35A", // cooked rice
            "\U0001F35D", // spaghetti
            "\U0001F364", // fried shrimp
            "\U0001F365", // fish cake with swirl
            "\U0001F362", // oden
            "\U0001F361", // dango
            "\U0001F366", // soft ice cream
            "\U0001F370", // shortcake
            "\U0001F9C1", // cupcake
            "\U0001F36A", // cookie
            "\U0001F36B", // chocolate bar
            "\u2615",     // hot beverage
            "\U0001F375", // teacup without handle
            "\U0001F9CB", // bubble tea
            "\U0001F37A", // beer mug
            "\U0001F37B", // clinking beer mugs
            "\U0001F942", // clinking glasses
            "\U0001F377", // wine glass
            "\U0001F943", // tumbler glass
            "\U0001F964", // cup with straw
        },
        // Category 5
        List{
            "\U0001F697", // automobile
            "\U0001F695", // taxi
            "\U0001F699", // sport utility vehicle
            "\U0001F68C", // bus
            "\U0001F691", // ambulance
            "\U0001F692", // fire engine
            "\U0001F693", // police car
            "\U0001F6B2", // bicycle
            "\U0001F6F5", // motor scooter
            "\U0001F3CD", // motorcycle
            "\U0001F680", // rocket
            "\u2708",     // airplane
            "\U0001F6EB", // airplane departure
            "\U0001F6EC", // airplane arrival
            "\U0001F6A2", // ship
            "\u26F5",     // sailboat
            "\U0001F3DD", // desert island
            "\U0001F3D6", // beach with umbrella
            "\U0001F3D4", // snow-capped mountain
            "\u26F0",     // mountain
            "\U0001F30B", // volcano
            "\U0001F5FB", // mount fuji
            "\U0001F3D9", // cityscape
            "\U0001F3D8", // houses
            "\U0001F3E0", // house
            "\U0001F3E1", // house with garden
            "\U0001F3E2", // office building
            "\U0001F3E5", // hospital
            "\U0001F3E6", // bank
            "\U0001F3EB", // school
            "\U0001F3F0", // castle
            "\u26EA",     // church
            "\U0001F54C", // mosque
            "\U0001F6D5", // hindu temple
            "\u26E9",     // shinto shrine
            "\U0001F3A1", // ferris wheel
            "\U0001F3A2", // roller coaster
            "\U0001F3AA", // circus tent
            "\U0001F3AD", // performing arts
            "\U0001F5FA", // world map
            "\U0001F9ED", // compass
        },
        // Category 6
        List{
            "\u26BD",     // soccer ball
            "\U0001F3C0", // basketball
            "\U0001F3C8", // american football
            "\u26BE",     // baseball
            "\U0001F3BE", // tennis
            "\U0001F3D0", // volleyball
            "\U0001F3D3", // ping pong
            "\U0001F3F8", // badminton
            "\U0001F94A", // boxing glove
            "\U0001F94B", // martial arts uniform
            "\u26F3",     // flag in hole
            "\U0001F3AF", // bullseye
            "\U0001F3AE", // video game
            "\U0001F3B2", // game die
            "\U0001F3A8", // artist palette
            "\U0001F3AC", // clapper board
            "\U0001F3A4", // microphone
            "\U0001F3A7", // headphone
            "\U0001F3BC", // musical score
            "\U0001F3B9", // musical keyboard
            "\U0001F941", // drum
            "\U0001F3B8", // guitar
            "\U0001F3BA", // trumpet
            "\U0001F3BB", // violin
            "\U0001F9E9", // puzzle piece
            "\U0001F9E0", // brain
            "\U0001F4A1", // light bulb
            "\U0001F52E", // crystal ball
            "\U0001F381", // wrapped gift
            "\U0001F388", // balloon
            "\U0001F38A", // confetti ball
        },
        // Category 7
        List{
            "\U0001F4BB", // laptop
            "\U0001F5A5", // desktop computer
            "\U0001F4F1", // mobile phone
            "\u2328",     // keyboard
            "\U0001F5A8", // printer
            "\U0001F4BE", // floppy disk
            "\U0001F4BF", // optical disk
            "\U0001F4C0", // dvd
            "\U0001F4F7", // camera
            "\U0001F4F8", // camera with flash
            "\U0001F3A5", // movie camera
            "\U0001F4FA", // television
            "\U0001F4FB", // radio
            "\u23F0",     // alarm clock
            "\u23F3",     // hourglass not done
            "\u231B",     // hourglass done
            "\U0001F50B", // battery
            "\U0001F50C", // electric plug
            "\U0001F526", // flashlight
            "\U0001F56F", // candle
            "\U0001F511", // key
            "\U0001F512", // locked
            "\U0001F513", // unlocked
            "\U0001F528", // hammer
            "\U0001F527", // wrench
            "\u2699",     // gear
            "\U0001F6E0", // hammer and wrench
            "\U0001F9F0", // toolbox
            "\U0001F4DA", // books
            "\U0001F4D6", // open book
            "\U0001F4DD", // memo
            "\u270F",     // pencil
            "\U0001F58A", // pen
            "\U0001F4CC", // pushpin
            "\U0001F4CE", // paperclip
            "\U0001F4C1", // file folder
            "\U0001F4C2", // open file folder
            "\u2702",     // scissors
            "\U0001F4C5", // calendar
            "\U0001F4C8", // chart increasing
            "\U0001F4C9", // chart decreasing
            "\U0001F4B0", // money bag
            "\U0001F4B3", // credit card
            "\U0001F48E", // gem stone
            "\u2696",     // balance scale
            "\U0001F6A9", // triangular flag
            "\U0001F3F3", // white flag
            "\U0001F3F4", // black flag
            "\U0001F3C1", // chequered flag
        },
        // Category 8
        List{
            "\U0001F1EC\U0001F1ED", // flag: Ghana
            "\U0001F1F3\U0001F1EC", // flag: Nigeria
            "\U0001F1FA\U0001F1F8", // flag: United States
            "\U0001F1EC\U0001F1E7", // flag: United Kingdom
            "\U0001F1EB\U0001F1F7", // flag: France
            "\U0001F1E9\U0001F1EA", // flag: Germany
            "\U0001F1E8\U0001F1F3", // flag: China
            "\U0001F1EF\U0001F1F5", // flag: Japan
            "\U0001F1F0\U0001F1F7", // flag: South Korea
            "\U0001F1EE\U0001F1F3", // flag: India
            "\U0001F1E7\U0001F1F7", // flag: Brazil
            "\U0001F1FF\U0001F1E6", // flag: South Africa
            "\U0001F1F0\U0001F1EA", // flag: Kenya
            "\U0001F1EA\U0001F1EC", // flag: Egypt
            "\U0001F1F2\U0001F1E6", // flag: Morocco
            "\U0001F1E9\U0001F1FF", // flag: Algeria
            "\U0001F1EA\U0001F1F9", // flag: Ethiopia
            "\U0001F1E8\U0001F1EE", // flag: Côte d’Ivoire
            "\U0001F1F8\U0001F1F3", // flag: Senegal
            "\U0001F1E8\U0001F1F2", // flag: Cameroon
            "\U0001F1FA\U0001F1EC", // flag: Uganda
            "\U0001F1F9\U0001F1FF", // flag: Tanzania
            "\U0001F1FF\U0001F1F2", // flag: Zambia
            "\U0001F1FF\U0001F1FC", // flag: Zimbabwe
            "\U0001F1E6\U0001F1F4", // flag: Angola
            "\U0001F1EC\U0001F1F2", // flag: Gambia
            "\U0001F1F8\U0001F1F1", // flag: Sierra Leone
            "\U0001F1F1\U0001F1F7", // flag: Liberia
            "\U0001F1F7\U0001F1FC", // flag: Rwanda
            "\U0001F1E7\U0001F1EF", // flag: Benin
            "\U0001F1F9\U0001F1EC", // flag: Togo
        },
    };
    return lists;
}

const List& skinToneModifiers() {
    static const List modifiers{
        "\U0001F3FB", // light skin tone
        "\U0001F3FC", // medium-light skin tone
        "\U0001F3FD", // medium skin tone
        "\U0001F3FE", // medium-dark skin tone
        "\U0001F3FF", // dark skin tone
    };
    return modifiers;
}

const List& skinToneBases() {
    static const List bases{
        "\U0001F44B",                 // waving hand
        "\U0001F91A",                 // raised back of hand
        "\U0001F590",                 // hand with fingers splayed
        "\u270B",                     // raised hand
        "\U0001F596",                 // vulcan salute
        "\U0001F44C",                 // OK hand
        "\U0001F91E",                 // crossed fingers
        "\U0001F91F",                 // love-you gesture
        "\U0001F918",                 // sign of the horns
        "\U0001F919",                 // call me hand
        "\U0001F448",                 // backhand index pointing left
        "\U0001F449",                 // backhand index pointing right
        "\U0001F446",                 // backhand index pointing up
        "\U0001F447",                 // backhand index pointing down
        "\u261D",                     // index pointing up
        "\U0001F44D",                 // thumbs up
        "\U0001F44E",                 // thumbs down
        "\u270A",                     // raised fist
        "\U0001F44A",                 // oncoming fist
        "\U0001F91B",                 // left-facing fist
        "\U0001F91C",                 // right-facing fist
        "\U0001F44F",                 // clapping hands
        "\U0001F64C",                 // raising hands
        "\U0001F450",                 // open hands
        "\U0001F932",                 // palms up together
        "\U0001F64F",                 // folded hands
        "\U0001F4AA",                 // flexed biceps
        "\U0001F9BE",                 // mechanical arm
        "\u270D",                     // writing hand
        "\U0001F485",                 // nail polish
        "\U0001F440",                 // eyes
        "\U0001F442",                 // ear
        "\U0001F443",                 // nose
        "\U0001F444",                 // mouth
        "\U0001F445",                 // tongue
        "\U0001F476",                 // baby
        "\U0001F9D2",                 // child
        "\U0001F466",                 // boy
        "\U0001F467",                 // girl
        "\U0001F468",                 // man
        "\U0001F469",                 // woman
        "\U0001F9D1",                 // person
        "\U0001F474",                 // old man
        "\U0001F475",                 // old woman
        "\U0001F9D3",                 // older person
        "\U0001F64D",                 // person frowning
        "\U0001F64E",                 // person pouting
        "\U0001F645",                 // person gesturing NO
        "\U0001F646",                 // person gesturing OK
        "\U0001F481",                 // person tipping hand
        "\U0001F64B",                 // person raising hand
        "\U0001F9CF",                 // deaf person
        "\U0001F647",                 // person bowing
        "\U0001F926",                 // person facepalming
        "\U0001F937",                 // person shrugging
        "\U0001F487",                 // person getting haircut
        "\U0001F486",                 // person getting massage
        "\U0001F9B1",                 // curly hair
        "\U0001F471",                 // person: blond hair
        "\U0001F9D4",                 // person: beard
        "\U0001F468\u200D\U0001F9B0", // man: red hair
        "\U0001F469\u200D\U0001F9B0", // woman: red hair
        "\U0001F468\u200D\U0001F9B1", // man: curly hair
        "\U0001F469\u200D\U0001F9B1", // woman: curly hair
        "\U0001F468\u200D\U0001F9B3", // man: white hair
        "\U0001F469\u200D\U0001F9B3", // woman: white hair
        "\U0001F468\u200D\U0001F9B2", // man: bald
        "\U0001F469\u200D\U0001F9B2", // woman: bald
        "\U0001F9D7",                 // person climbing
        "\U0001F3C3",                 // person running
        "\U0001F6B6",                 // person walking
        "\U0001F9D8",                 // person in lotus position
        "\U0001F6C0",                 // person taking bath
        "\U0001F6CC",                 // person in bed
    };
    return bases;
}

std::string tonedForm(const std::string& base, const std::string& modifier) {
    UChar32 first = 0;
    std::int32_t length = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(base.data()), length,
            static_cast<std::int32_t>(base.size()), first);
    if (first < 0 || !u_hasBinaryProperty(first, UCHAR_EMOJI_MODIFIER_BASE))
        return base + modifier;
    std::string toned = base;
    toned.insert(static_cast<std::size_t>(length), modifier);
    return toned;
}

std::string withTonePlaced(const std::string& emoji) {
    static const std::set<std::string> bases(skinToneBases().begin(), skinToneBases().end());
    for (const auto& modifier : skinToneModifiers()) {
        if (emoji.size() <= modifier.size() || !emoji.ends_with(modifier))
            continue;
        const std::string base = emoji.substr(0, emoji.size() - modifier.size());
        if (bases.contains(base))
            return tonedForm(base, modifier);
    }
    return emoji;
}

} // namespace emoji
